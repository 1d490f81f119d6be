#pragma once

#include "protocol/agent_messages.h"
#include "protocol/chart_messages.h"
#include "protocol/list_messages.h"
#include "protocol/object_messages.h"
#include "protocol/record_reader.h"
#include "protocol/table_messages.h"
#include "protocol/text_messages.h"

#include <cstddef>

// The fields of one record read into a new message of its type, in wire order: what the decoders
// and the object table's dispatch of the records of a frame share. Each returns whether the record
// makes a message (only a SET_BATCH_INFO of a batch type other than 1 and 2 makes none). A record
// that does not fit leaves the reader malformed, the message partly filled, and nothing made for
// a count before the count is known to fit. The fixed-size records are read inline: they are most
// of the traffic.

// The size of every record of a kind whose records all have one size and start with the id of
// their object; 0 for the other kinds. ReadFields sets every field of a message of such a kind, so
// a record can be read straight over the message pending for its object.
template <class T> inline constexpr std::size_t kFixedRecordSize = 0;
template <> inline constexpr std::size_t kFixedRecordSize<SetPos2DMessage> = 7;
template <> inline constexpr std::size_t kFixedRecordSize<SetPos3DMessage> = 11;
template <> inline constexpr std::size_t kFixedRecordSize<SetInfoFrameMessage> = 3;
template <> inline constexpr std::size_t kFixedRecordSize<SetRadiusMessage> = 4;
template <> inline constexpr std::size_t kFixedRecordSize<SetPos3DExtMessage> = 14;

inline bool ReadFields(RecordReader& r, CreateMessage& m) {
    m.id = r.U16();
    m.name = r.Text();
    m.type = r.Text();
    m.texture = r.Text();
    m.radius = r.U16();
    return true;
}

inline bool ReadFields(RecordReader& r, KillMessage& m) {
    m.id = r.U16();
    return true;
}

inline bool ReadFields(RecordReader& r, SetPos2DMessage& m) {
    m.id = r.U16();
    m.x = r.U16();
    m.y = r.U16();
    m.angle = r.U8();
    return true;
}

inline bool ReadFields(RecordReader& r, SetPos3DMessage& m) {
    m.id = r.U16();
    m.x = r.U16();
    m.y = r.U16();
    m.z = r.U16();
    m.angle1 = r.U8();
    m.angle2 = r.U8();
    m.angle3 = r.U8();
    return true;
}

inline bool ReadFields(RecordReader& r, SetInfoMessage& m) {
    m.id = r.U16();
    m.text = r.Text();
    return true;
}

inline bool ReadFields(RecordReader& r, ConnectionMessage& m) {
    m.type = r.U8();
    m.id1 = r.U16();
    m.id2 = r.U16();
    return true;
}

// Malformed unless 1 <= N <= the bytes left, N being the count of command and argument bytes.
bool ReadFields(RecordReader& r, SpecialMessage& m);
bool ReadFields(RecordReader& r, AgentInfoMessage& m);

inline bool ReadFields(RecordReader& r, RemoveAgentMessage& m) {
    m.name = r.Text();
    return true;
}

inline bool ReadFields(RecordReader& r, SetInfoFrameMessage& m) {
    m.id = r.U16();
    m.colour = r.U8();
    return true;
}

inline bool ReadFields(RecordReader& r, ActionMessage& m) {
    m.agentName = r.Text();
    m.parentId = r.U16();
    m.actionType = r.U8();
    return true;
}

inline bool ReadFields(RecordReader& r, SetRadiusMessage& m) {
    m.id = r.U16();
    m.radius = r.U16();
    return true;
}

bool ReadFields(RecordReader& r, SetChartMessage& m);

inline bool ReadFields(RecordReader& r, RemoveChartMessage& m) {
    m.id = r.U16();
    m.chartName = r.Text();
    return true;
}

inline bool ReadFields(RecordReader& r, SetPos3DExtMessage& m) {
    m.id = r.U16();
    m.x = r.U16();
    m.y = r.U16();
    m.z = r.U16();
    m.angle1 = r.U16();
    m.angle2 = r.U16();
    m.angle3 = r.U16();
    return true;
}

bool ReadFields(RecordReader& r, RelationInfoUpdateMessage& m);
// A batch type other than 1 and 2 takes its text and makes no message.
bool ReadFields(RecordReader& r, SetBatchInfoMessage& m);
bool ReadFields(RecordReader& r, ShowRequestIdsMessage& m);
