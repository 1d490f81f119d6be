// The 3D program's processing of the object table: the walk that both programs share, with the
// application's world factory making the cars, bandit cars and towns and the batch windows at
// map points.
#include "protocol/object_table.h"
#include "scene3d/world_factory.h"

void ObjectTable::ProcessMessages() {
    ProcessWith(g_worldFactory);
}
