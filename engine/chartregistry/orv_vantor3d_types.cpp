/*
 * Sets and looks up attribute values; each setter writes representation, value, scale and list
 * together, so nothing of an earlier value remains.
 */
#include "engine/chartregistry/orv_vantor3d_types.h"

#include <utility>

namespace Orvane {

void COrvAttribute::SetByte(uint8_t value) {
    mRepresentation = Byte;
    mValue = value;
    mScale = 0;
    mList.clear();
}

void COrvAttribute::SetSigned(int64_t value, int32_t scale) {
    mRepresentation = Signed;
    mValue = value;
    mScale = scale;
    mList.clear();
}

void COrvAttribute::SetUnsigned(uint64_t value, int32_t scale) {
    mRepresentation = Unsigned;
    // The bits are kept: 2^64-1 reads back as -1 until cast to uint64_t.
    mValue = static_cast<int64_t>(value);
    mScale = scale;
    mList.clear();
}

void COrvAttribute::SetList(std::vector<int32_t> values) {
    mRepresentation = IntegerList;
    // Read here because the move below takes the contents of values.
    mValue = values.empty() ? 0 : values.front();
    mScale = 0;
    mList = std::move(values);
}

bool COrvFeature::GetAttribute(int code, COrvAttribute& out) const {
    const auto found = mAttributes.find(code);
    if (found == mAttributes.end()) return false;
    out = found->second;
    return true;
}

void COrvFeature::Clear() {
    mId = ORV_FEATUREID{};
    mAttributes.clear();
}

}  // namespace Orvane
