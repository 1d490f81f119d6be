// The 3D program's per-frame application of what the object table has received: the table
// messages and each object's state. Every program defines these for its own kind of displayed
// object. tavril3d makes no application yet, so nothing calls them; the 3D objects bring their
// content.
#include "protocol/object_message_state.h"
#include "protocol/object_table.h"

void ObjectTable::ProcessMessages() {
}

void ObjectMessageState::Apply() {
}
