/*
 * Merges point symbols and annotation texts by position before they are handed out as
 * SPunctualData records. Insert files each item under an exact position key in sorted maps, and
 * AddTo then walks those maps to fill the caller's array, so the output order comes from the keys
 * and not from the order of insertion. AddTo leaves the container unchanged.
 */
#include "engine/draw/orv_punctual_containers.h"

#include <string>
#include <utility>

namespace Orvane {

namespace {

OrvGeoKey ExactKey(const OrvGeoPoint& position) {
    return OrvGeoKey(position, OrvGeoKey::kCompareExact);
}

// Resets what an earlier use of the caller's record may have left, above all its items, which
// AddTo appends to. The map id, file name and layer offset are left to the caller.
void PlaceRecord(const OrvGeoKey& key, int category, SPunctualData& record) {
    record.category = category;
    record.x = static_cast<int32_t>(key.GetPosition().x);
    record.y = static_cast<int32_t>(key.GetPosition().y);
    record.value = 0.0f;
    record.aux = 0;
    record.items.clear();
}

}  // namespace

// ---- lights

bool OrvLightsContainer::Insert(const OrvGeoPoint& position, const SPunctualItem& item, float value,
                                int mapId, const UNI::String& fileName, int layerOffset) {
    // The first light at a position settles the group's map id, file name and layer offset; later
    // lights add only themselves.
    auto [it, created] = mGroups.try_emplace(ExactKey(position));
    if (created) {
        it->second.mapId = mapId;
        it->second.fileName = fileName;
        it->second.layerOffset = layerOffset;
    }
    it->second.lights.emplace(value, item);  // after any equal value
    return true;
}

// Filling the array exactly also gives false: with capacity 3, two groups give true, while three
// or more write 3 records and give false. For values 5, 9, 5 inserted as a, b, c, the items come
// out as b, c, a.
bool OrvLightsContainer::AddTo(SPunctualData* out, int* count) const {
    if (count == nullptr) return false;
    const int capacity = *count;
    *count = 0;
    if (capacity <= 0 || out == nullptr) return false;
    int written = 0;
    for (const auto& [key, group] : mGroups) {
        if (written == capacity) break;
        SPunctualData& record = out[written++];
        PlaceRecord(key, kPunctualSymbol, record);
        record.mapId = group.mapId;
        record.fileName = group.fileName;
        record.layerOffset = group.layerOffset;
        // Strongest first; of equal values the one inserted later first.
        for (auto it = group.lights.rbegin(); it != group.lights.rend(); ++it)
            record.items.push_back(it->second);
        record.aux = group.lights.size() > 1 ? 1 : 0;
    }
    *count = written;
    return written < capacity;
}

// ---- annotations

bool OrvAnnotaContainer::Insert(const OrvGeoPoint& position, const SPunctualItem& item, int mapId,
                                const UNI::String& fileName, int layerOffset) {
    // Texts are filed by position, then dy, then dx, so AddTo meets the lines by rising dy and the
    // parts of a line from left to right.
    auto& lines = mPositions[ExactKey(position)];
    auto [line, created] = lines.try_emplace(item.dy);
    if (created) {
        line->second.mapId = mapId;
        line->second.fileName = fileName;
        line->second.layerOffset = layerOffset;
    }
    return line->second.texts.try_emplace(item.dx, item).second;
}

bool OrvAnnotaContainer::AddTo(SPunctualData* out, int* count) const {
    if (count == nullptr) return false;
    const int capacity = *count;
    *count = 0;
    if (capacity <= 0 || out == nullptr) return false;
    int written = 0;
    for (const auto& [key, lines] : mPositions) {
        if (written == capacity) break;
        SPunctualData& record = out[written++];
        PlaceRecord(key, kPunctualAnnotation, record);
        bool haveMap = false;
        record.mapId = -1;
        record.fileName = UNI::String();
        record.layerOffset = 0;
        for (const auto& [dy, line] : lines) {
            if (line.texts.empty()) continue;
            const SPunctualItem& first = line.texts.begin()->second;
            // The leftmost text lends the merged item its remaining fields. Parts "New" at dx -4
            // and "Town" at dx 10 become "New Town" at dx -4.
            SPunctualItem merged = first;
            merged.dx = line.texts.begin()->first;
            merged.dy = dy;
            std::string text;
            for (const auto& [dx, part] : line.texts) {
                if (!text.empty()) text += ' ';
                text += part.text.cString();
            }
            merged.text = UNI::String(text);
            record.items.push_back(std::move(merged));
            // Map id, file name and layer offset are each taken from the first line that has one,
            // so they may come from different lines. Map ids -1, 7, 9 give 7.
            if (!haveMap && line.mapId != -1) {
                record.mapId = line.mapId;
                haveMap = true;
            }
            if (record.fileName.empty() && !line.fileName.empty()) record.fileName = line.fileName;
            if (record.layerOffset == 0 && line.layerOffset != 0)
                record.layerOffset = line.layerOffset;
        }
    }
    *count = written;
    return written < capacity;
}

}  // namespace Orvane
