#include "capture/record_list.h"

namespace capture {

hitRecord* insertByEndY(list2p& list, hitRecord* record) {
    list2pPos pos = list.head;
    while (pos && static_cast<const hitRecord*>(pos->item)->distance < record->distance)
        pos = pos->next;
    if (pos)
        list.insertBefore(record, &pos);
    else
        list.append(record);
    return record;
}

} // namespace capture
