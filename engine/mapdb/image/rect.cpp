#include "engine/mapdb/image/rect.h"

#include <algorithm>

namespace Velmarsh::Daz::Image {

namespace {

// Edges in 64 bits: a rectangle near the 32-bit limits must not wrap.
int64_t Right(const Rect& r) { return int64_t{r.x} + r.width; }

int64_t Bottom(const Rect& r) { return int64_t{r.y} + r.height; }

int32_t Narrow(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The paired length of a length of this rectangle, in 2^18 fixed point and
// rounded half up. The ratio is kept in 64 bits: with 32 bits a paired length
// of 8192 or more would overflow it.
class Scaler {
public:
    Scaler(int32_t pairedLength, int32_t thisLength)
        : ratio_((int64_t{pairedLength} << 18) / thisLength) {}
    int64_t operator()(int64_t length) const {
        if (ratio_ == (int64_t{1} << 18)) return length;
        return (((length * ratio_) >> 17) + 1) >> 1;
    }

private:
    int64_t ratio_;
};

// One direction of adjust: origin and length of this rectangle against
// 0..limit, with the paired origin and length following.
bool AdjustAxis(int32_t& origin, int32_t& length, int32_t& pairedOrigin, int32_t& pairedLength,
                int32_t limit, const Scaler& scale) {
    if (origin < 0) {
        const int64_t kept = int64_t{length} + origin;
        length = Narrow(kept);
        if (kept < 1) return false;
        const int64_t d = scale(-int64_t{origin});
        const int64_t pairedKept = int64_t{pairedLength} - d;
        pairedOrigin = Narrow(pairedOrigin + d);
        pairedLength = Narrow(pairedKept);
        if (pairedKept < 1) return false;
        origin = 0;
    }
    if (int64_t{origin} + length > limit) {
        const int64_t kept = int64_t{limit} - origin;
        length = Narrow(kept);
        if (kept < 1) return false;
        pairedLength = Narrow(scale(length));
    }
    return true;
}

}  // namespace

bool Rect::intersect(const Rect& other, Rect& result) const noexcept {
    const int32_t left = std::max(x, other.x);
    const int32_t top = std::max(y, other.y);
    const int64_t right = std::min(Right(*this), Right(other));
    const int64_t bottom = std::min(Bottom(*this), Bottom(other));
    result.x = left;
    result.y = top;
    result.width = Narrow(right - left);
    result.height = Narrow(bottom - top);
    return result.width > 0 && result.height > 0;
}

bool Rect::adjust(Rect& paired, int32_t limitWidth, int32_t limitHeight) noexcept {
    if (width < 1 || height < 1 || paired.width < 1 || paired.height < 1) return false;
    // Both ratios come from the sizes on entry.
    const Scaler horizontal(paired.width, width);
    const Scaler vertical(paired.height, height);
    return AdjustAxis(x, width, paired.x, paired.width, limitWidth, horizontal) &&
           AdjustAxis(y, height, paired.y, paired.height, limitHeight, vertical);
}

bool Rect::append(const Rect& rect, std::vector<Rect>& list) {
    bool merged = false;
    Rect current = rect;
    for (;;) {
        if (list.empty()) {
            list.push_back(current);
            return merged;
        }
        bool joined = false;
        for (Rect& e : list) {
            if (e.x == current.x && Right(e) == Right(current)) {  // same column
                if (Bottom(e) == current.y) {
                    e.height += current.height;
                    joined = true;
                } else if (e.y == Bottom(current)) {
                    e.y = current.y;
                    e.height += current.height;
                    joined = true;
                } else if (e.y <= current.y && Bottom(e) >= Bottom(current)) {
                    joined = true;  // already covered
                }
            } else if (e.y == current.y && Bottom(e) == Bottom(current)) {  // same row
                if (e.x == Right(current)) {
                    e.x = current.x;
                    e.width += current.width;
                    joined = true;
                } else if (Right(e) == current.x) {
                    e.width += current.width;
                    joined = true;
                } else if (e.x <= current.x && Right(e) >= Right(current)) {
                    joined = true;
                }
            }
            if (joined) break;
        }
        if (!joined) {
            list.push_back(current);
            return merged;
        }
        // A grown element may now continue another one: fold the tail of
        // the list back in until a pass changes nothing.
        merged = true;
        current = list.back();
        list.pop_back();
    }
}

}  // namespace Velmarsh::Daz::Image
