/*
 * Builds object-description items for tests, one function per kind of item. Each call returns a
 * fresh item by value and shares no state. The attribute builders set the value type together with
 * a value of the matching C++ type, and the two must be changed together. ObjectItem sets neither,
 * so its value stays as the item's default.
 */
#pragma once
// Object-description items as the explanation tests build them: the object,
// then its attributes by value kind.

#include <initializer_list>
#include <vector>

#include "engine/portrayal/pltk_obj_descr.h"

namespace Orvane::descr_items {

inline PltkObjectDescrItem ObjectItem(int code) {
    PltkObjectDescrItem item;
    item.header = kPltkItemObject;
    item.code = code;
    return item;
}

inline PltkObjectDescrItem EnumItem(int attribute, int value) {
    PltkObjectDescrItem item;
    item.header = kPltkItemAttribute;
    item.code = attribute;
    item.valueType = kPltkValueEnum;
    item.value.setValue(value);
    return item;
}

inline PltkObjectDescrItem ListItem(int attribute, std::initializer_list<int> values) {
    PltkObjectDescrItem item;
    item.header = kPltkItemAttribute;
    item.code = attribute;
    item.valueType = kPltkValueList;
    // The values are copied into a vector because the array behind a braced list does not outlive
    // the caller's expression.
    item.value.setValue(std::vector<int>(values));
    return item;
}

// `unit`: 2 metres, 3 feet, 4 fathoms, 7 nautical miles, 10 seconds.
inline PltkObjectDescrItem RealItem(int attribute, float value, int unit) {
    PltkObjectDescrItem item;
    // The unit sits above the low four bits of the header: feet (3) adds 0x30, metres (2) adds
    // 0x20.
    item.header = kPltkItemAttribute | (unit << 4);
    item.code = attribute;
    item.valueType = kPltkValueReal;
    item.value.setValue(value);
    return item;
}

inline PltkObjectDescrItem TextItem(int attribute, const char* text) {
    PltkObjectDescrItem item;
    item.header = kPltkItemAttribute;
    item.code = attribute;
    item.valueType = kPltkValueText;
    item.value.setValue(UNI::String(text));
    return item;
}

}  // namespace Orvane::descr_items
