#include "engine/portrayal/pltk_obj_descr.h"

namespace Orvane {

PltkObjectDescrItem PltkObjDescr::SearchAttribCode(int object, int attribute) const {
    std::size_t i = 0;
    while (i < items.size() && !(items[i].header == kPltkItemObject && items[i].code == object)) {
        ++i;
    }
    // The object's attributes run up to the next object item.
    for (++i; i < items.size() && items[i].header != kPltkItemObject; ++i) {
        if (items[i].kind() == kPltkItemAttribute && items[i].code == attribute) {
            return items[i];
        }
    }
    return PltkObjectDescrItem{};
}

}  // namespace Orvane
