// The 2D program's processing of the object table: the walk that both programs share, with the
// application's map factory making the map objects and the batch windows at map points.
#include "protocol/object_table.h"
#include "view2d/app2d.h"

void ObjectTable::ProcessMessages() {
    ProcessWith(g_app2d != nullptr ? &g_app2d->GetMapFactory() : nullptr);
}
