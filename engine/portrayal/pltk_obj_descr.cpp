#include "engine/portrayal/pltk_obj_descr.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/chartlib/reader/ch2_attribute.h"

namespace Orvane {

PltkObjectDescrItem PltkObjDescr::SearchAttribCode(int object, int attribute) const {
    std::size_t i = 0;
    // The object is the first item of that code, whatever its kind.
    while (i < items.size() && items[i].code != object) ++i;
    // The object's attributes run up to the next object item.
    for (++i; i < items.size() && items[i].header != kPltkItemObject; ++i) {
        if (items[i].kind() == kPltkItemAttribute && items[i].code == attribute) {
            return items[i];
        }
    }
    return PltkObjectDescrItem{};
}

namespace {

constexpr unsigned kStatusPresent = 0x80000000u;
constexpr unsigned kStatusValueUnknown = 0x10008119u;
constexpr unsigned kStatusValueUndefined = 0x1000811Au;
// MARSYS: the marks' system; value 11 says "no system" and is not explained.
constexpr int kAttributeMarsys = 103;
constexpr int kMarsysNone = 11;

}  // namespace

void PltkObjDescr::LoadAttributes(const AttributeInfo_tag* record, unsigned status) {
    if (record == nullptr) return;
    PltkObjectDescrItem item;
    item.code = record->code;
    if (status == kStatusValueUnknown || status == kStatusValueUndefined) {
        const bool unknown = status == kStatusValueUnknown;
        item.header = unknown ? kPltkItemValueUnknown : kPltkItemValueUndefined;
        item.valueType = kPltkValueInteger2;
        item.value.setValue(unknown ? 1 : 2);
        items.push_back(std::move(item));
        return;
    }
    if (status != kStatusPresent) return;

    item.valueType = record->kind;
    // The reader keeps counts within its data buffer; bound them again so a
    // record built elsewhere cannot make us read past it.
    const auto bytes = [&](uint32_t count) {
        return std::min<std::size_t>(count, sizeof(record->data));
    };
    switch (record->kind) {
        case kPltkValueEnum:
            item.value.setValue(static_cast<int>(record->value.uinteger));
            break;
        case kPltkValueList: {
            const std::size_t n = bytes(record->value.count);
            item.value.setValue(std::vector<int>(record->data, record->data + n));
            break;
        }
        case kPltkValueReal:
            item.header = (record->unit << 4) | kPltkItemAttribute;
            item.value.setValue(record->value.real);
            items.push_back(std::move(item));
            return;
        case kPltkValueInteger:
        case kPltkValueInteger2:
        case kPltkValueResourceText:
            item.value.setValue(record->value.integer);
            break;
        case kPltkValueText: {
            const std::size_t n = bytes(record->value.count);
            item.value.setValue(
                UNI::String(std::string(reinterpret_cast<const char*>(record->data), n)));
            break;
        }
        default:
            return;
    }
    int first = 0;
    item.value.getValue(first);
    if (item.code == kAttributeMarsys && first == kMarsysNone) return;
    item.header = kPltkItemAttribute;
    items.push_back(std::move(item));
}

}  // namespace Orvane
