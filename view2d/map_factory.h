#pragma once

#include "protocol/program_steps.h"

// The 2D program's own part of the message processing: the map object of each CREATE ("CAR" and
// "BANDIT_CAR" with the car sprites of their texture's number, "CITY" with the town sprites, each
// with its window anchor 15 pixels above its centre and its batch anchor on it, radius 0), and the
// batch windows that stand at a point of the map. The 2D application holds one; the 2D
// ObjectTable::ProcessMessages reaches it through g_app2d. Main thread, under the table's lock.
class MapFactory : public ProgramSteps {
public:
    // The object of a CREATE of type "CAR", "BANDIT_CAR" or "CITY" (compared exactly), hidden and
    // appended to the application's object list; null for any other type. Its sprites are found
    // in the sprite cache, where the application's resources put them; one that is missing ends
    // the program with its line. The record's radius is not used.
    DisplayedObject* MakeObject(const CreateMessage& message) override;
    // A batch window of no object pointing at the map point of (X, Y), white on (112, 36, 96)
    // with a white frame, listed with the application's batch windows, which delete it. Loads the
    // window fonts first, also for an empty text, which opens nothing.
    void OpenFreeBatchWindow(SetBatchInfoMessage& message) override;
};
