#pragma once

class AgentInfoMessage;
class RelationInfoUpdateMessage;
class RemoveAgentMessage;
class RemoveChartMessage;
class SetBatchInfoMessage;
class SetChartMessage;
class SetInfoFrameMessage;
class SetInfoMessage;
class ShowRequestIdsMessage;
class WindowedObject;

// The steps of an object's message state that build and fill the object's windows and rows, the
// same in both programs: each applies one message to the object. They run on the main thread
// under the object table's lock, in the order that the state applies its kinds. The window fonts
// are loaded at the first step that needs them (window_fonts.h); windows are white on black with
// a white frame unless said otherwise. Windows that a step deletes tell the application
// (OverlayHost::ForgetWindow) as every window does.

// SETINFO: an empty text removes the agents window. Otherwise the agents window's info is made
// anew from the marked-up text: the window keeps its frame colour, or is made first in the frame
// colour given. Loads both window fonts, also for an empty text.
void ApplyInfoText(WindowedObject& object, SetInfoMessage& message, int frameColour);
// AGENT_INFO: a new record of the agent (name, type, this object) takes the object's last row.
void ApplyAgentInfo(WindowedObject& object, const AgentInfoMessage& message);
// REMOVE_AGENT: the object's agent of that name goes.
void ApplyAgentRemoval(WindowedObject& object, const RemoveAgentMessage& message);
// SETINFO_FRAME: the frame colour of the message's code (green for a code outside 1 to 10),
// given to the agents window when there is one; returned for the windows made later.
int ApplyInfoFrame(WindowedObject& object, const SetInfoFrameMessage& message);
// SETCHART: the chart of that name is emptied, or made (with a white frame), then filled in
// order: a bar for each row of kind 1 in its code's colour (green outside 1 to 10), a row of
// squares for kind 2 (each item's code replaced by its colour), nothing for another kind.
void ApplyChart(WindowedObject& object, SetChartMessage& message);
// REMOVECHART: the chart of that name goes.
void ApplyChartRemoval(WindowedObject& object, const RemoveChartMessage& message);
// RELATION_INFO_UPDATE: only while the agent of the message is selected in the object's agents
// window; then the window's child goes and a relation window takes its place: a column per group
// headed by its name, an entry per item in the colour of its level (held at 127; 0 red through
// 63 and 64 yellow to 127 green).
void ApplyRelationInfo(WindowedObject& object, RelationInfoUpdateMessage& message);
// SET_BATCH_INFO of TYPE 1: an empty text removes the batch window. Otherwise the batch window's
// text is made anew from the marked-up text: the window is emptied, or made first on the
// background (112, 36, 96) in the frame colour given. Loads both window fonts.
void ApplyBatchInfo(WindowedObject& object, SetBatchInfoMessage& message, int frameColour);
// SHOW_REQUEST_IDS: only while "HumRed" is selected in the object's agents window; then the
// window's child goes (the selected line of a request list kept first) and, unless the message
// has no names, a request list of the names takes its place (on the background (112, 36, 96)),
// with the kept line selected again when it is among them.
void ApplyRequestIds(WindowedObject& object, const ShowRequestIdsMessage& message);
