#pragma once

class CreateMessage;
class DisplayedObject;
class SetBatchInfoMessage;

// What a program adds to the object table's processing of the table messages, which is otherwise
// the same in both programs: the displayed object that a CREATE makes, and the batch window that a
// SET_BATCH_INFO of TYPE 2 opens at a place of the map. Called by ObjectTable::ProcessWith, on the
// main thread, with the table's lock held.
class ProgramSteps {
public:
    ProgramSteps() = default;
    ProgramSteps(const ProgramSteps&) = delete;
    ProgramSteps& operator=(const ProgramSteps&) = delete;
    virtual ~ProgramSteps() = default;

    // The new displayed object of a CREATE whose id is below the table's capacity, with its
    // models, viewpoints, anchors and radius, already in the application's object list; null for
    // a type that makes no object and for a peer's name that the program's resources lack, which
    // leave the id as it was. The table binds it to its id and releases the id's old object.
    virtual DisplayedObject* MakeObject(const CreateMessage& message) = 0;
    // Opens the batch window of a SET_BATCH_INFO of TYPE 2 at its place, filled from its marked-up
    // text and listed with the application's batch windows; it belongs to no object. Nothing for
    // an empty text.
    virtual void OpenFreeBatchWindow(SetBatchInfoMessage& message) = 0;
};
