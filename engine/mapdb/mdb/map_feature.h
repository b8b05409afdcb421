#pragma once
// The map feature interface of the map-database reader and its one
// implementation. The implementation is a thin shell: it carries a feature's
// identity and map and answers the identity getters; its content getters
// answer empty values. The label fetcher is the member other modules call.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/mapdb/mdb/mdb_aux_info.h"
#include "engine/mapdb/mdb/mdb_semicircles.h"
#include "engine/platform/uni/uni_string.h"

struct MDB_work_area_type;
struct MDB_gmap_id_type;
struct MDB_upnt_type;
struct MDB_lcl_marine_restriction_sws_type;

// The internal identifier of a feature: four words, the second the feature
// identifier within its map.
struct MDB_intrnl_gid_type {
    uint32_t words[4];
};
static_assert(sizeof(MDB_intrnl_gid_type) == 16);

namespace Velmarsh::Mdb {

class PackedLine;
class PackedArea;

// Two words of chart metadata, zero when unknown.
struct MapFeatureChartMetadata {
    uint32_t first = 0;
    uint32_t second = 0;
};

class IMapFeature {
public:
    enum class Class : uint32_t {};

    using Text = std::unique_ptr<UNI::String>;
    using TextList = std::vector<UNI::String>;
    // Decoded class-field records of a feature.
    using Record = std::unique_ptr<MDB_aux_info_type>;

    virtual ~IMapFeature() = default;

    virtual Class GetClass() const = 0;
    virtual uint16_t GetMapType() const = 0;
    virtual scposn_type_ GetGeoPosition() const = 0;
    virtual Text GetSymbol() const = 0;
    virtual Text GetDisplayName() const = 0;
    virtual Text GetScanName() const = 0;
    virtual Text GetGenericLabel() const = 0;
    virtual Text GetSecondaryName() const = 0;
    virtual const TextList& GetParagraphText() const = 0;
    virtual TextList GetLakeFactsText() const = 0;
    virtual Text GetPoiText() const = 0;
    virtual Text GetAddress() const = 0;
    virtual Text GetContactData() const = 0;
    virtual Record GetNavaidData() const = 0;
    virtual Record GetClearanceData() const = 0;
    virtual Record GetDepthRangeData() const = 0;
    virtual Record GetHeightDepthData() const = 0;
    virtual Record GetIsolatedDangerData() const = 0;
    virtual MapFeatureChartMetadata GetChartMetadata() const = 0;
    virtual Record GetLakeMetadata() const = 0;
    virtual Record GetPoiData() const = 0;
    virtual Record GetFishingHotSpotFacilities() const = 0;
    virtual std::vector<uint32_t> GetPhotoPoints() const = 0;
    virtual std::unique_ptr<std::vector<uint8_t>> GetJpegData(const UNI::String& name) const = 0;
    virtual Record GetTideCurrentData() const = 0;
    virtual Record GetRestrictionData() const = 0;
    virtual Record GetRestrictionData(MDB_lcl_marine_restriction_sws_type& restriction) const = 0;
    virtual Text GetRestrictionLabel() const = 0;
    virtual Record GetRecommendedRouteData() const = 0;
    // The feature's type code; each concrete feature kind answers it.
    virtual uint16_t GetFeatureCode() const = 0;
    virtual Text GetTypeLabel() const = 0;
    virtual Text GetSubtypeLabel() const = 0;

    // Features are not built through this factory: every overload answers an
    // empty owner.
    static std::unique_ptr<IMapFeature> Construct(std::unique_ptr<MDB_work_area_type> area,
                                                  const MDB_gmap_id_type& id);
    static std::unique_ptr<IMapFeature> Construct(MDB_work_area_type& area,
                                                  const MDB_gmap_id_type& id,
                                                  const MDB_upnt_type& point,
                                                  const MDB_aux_info_type* record);
    static std::unique_ptr<IMapFeature> Construct(MDB_work_area_type& area,
                                                  const MDB_gmap_id_type& id,
                                                  const PackedLine& line,
                                                  const MDB_aux_info_type* record);
    static std::unique_ptr<IMapFeature> Construct(MDB_work_area_type& area,
                                                  const MDB_gmap_id_type& id,
                                                  const PackedArea& polygon,
                                                  const MDB_aux_info_type* record);

    // No unit conversion is offered: always 1e25.
    static float ConvertToMeters(float value, unsigned char units);
};

namespace Internal {

// Abstract: GetFeatureCode stays for a concrete feature kind to answer.
class MapFeature : public IMapFeature {
public:
    // Characters of a label kept at most; bytes asked of the label reader.
    static constexpr unsigned kLabelChars = 151;
    static constexpr unsigned kMaxLabelBytes = 158;

    // Takes the work area over.
    MapFeature(std::unique_ptr<MDB_work_area_type> area, const MDB_intrnl_gid_type& id);
    MapFeature(std::unique_ptr<MDB_work_area_type> area, const MDB_intrnl_gid_type& id,
               Class feature_class);
    // Borrows the work area; it must outlive the feature.
    MapFeature(MDB_work_area_type& area, const MDB_intrnl_gid_type& id, Class feature_class);
    ~MapFeature() override;

    MapFeature(const MapFeature&) = delete;
    MapFeature& operator=(const MapFeature&) = delete;

    uint32_t MapIdGet() const;
    uint32_t FeatureIdGet() const { return feature_id_; }
    Class ClassGet() const { return class_; }

    Class GetClass() const override { return class_; }
    uint16_t GetMapType() const override;
    // Features carry no position here: the invalid latitude 0x80000000.
    scposn_type_ GetGeoPosition() const override { return {INT32_MIN, 0}; }
    Text GetSymbol() const override { return nullptr; }
    Text GetDisplayName() const override { return nullptr; }
    Text GetScanName() const override { return nullptr; }
    Text GetGenericLabel() const override { return nullptr; }
    Text GetSecondaryName() const override { return nullptr; }
    const TextList& GetParagraphText() const override;
    TextList GetLakeFactsText() const override { return {}; }
    Text GetPoiText() const override { return nullptr; }
    Text GetAddress() const override { return nullptr; }
    Text GetContactData() const override { return nullptr; }
    Record GetNavaidData() const override { return nullptr; }
    Record GetClearanceData() const override { return nullptr; }
    Record GetDepthRangeData() const override { return nullptr; }
    Record GetHeightDepthData() const override { return nullptr; }
    Record GetIsolatedDangerData() const override { return nullptr; }
    MapFeatureChartMetadata GetChartMetadata() const override { return {}; }
    Record GetLakeMetadata() const override { return nullptr; }
    Record GetPoiData() const override { return nullptr; }
    Record GetFishingHotSpotFacilities() const override { return nullptr; }
    std::vector<uint32_t> GetPhotoPoints() const override { return {}; }
    std::unique_ptr<std::vector<uint8_t>> GetJpegData(const UNI::String&) const override {
        return nullptr;
    }
    Record GetTideCurrentData() const override { return nullptr; }
    Record GetRestrictionData() const override { return nullptr; }
    Record GetRestrictionData(MDB_lcl_marine_restriction_sws_type&) const override {
        return nullptr;
    }
    Text GetRestrictionLabel() const override { return nullptr; }
    Record GetRecommendedRouteData() const override { return nullptr; }
    Text GetTypeLabel() const override { return nullptr; }
    Text GetSubtypeLabel() const override { return nullptr; }

    // The label at the offset in the label sub-file, in the sub-file's code
    // page converted and trimmed; never null, empty when the label cannot be
    // read.
    static std::unique_ptr<UNI::String> FetchLabel(MDB_work_area_type& area, unsigned label_offset);
    static Text FetchAbbreviation(MDB_work_area_type& area, unsigned label_offset);
    static Text FetchEncodedLabel(MDB_work_area_type& area, unsigned label_offset);
    static Text FetchEncodedAbbreviation(MDB_work_area_type& area, unsigned label_offset);
    static std::unique_ptr<uint32_t> GetLabelId(MDB_work_area_type& area, unsigned label_offset);
    static TextList GetParagraphText(MDB_work_area_type& area, uint32_t& offset);
    static std::unique_ptr<std::vector<uint8_t>> GetJpegData(MDB_work_area_type& area,
                                                             const UNI::String& name,
                                                             const MDB_aux_info_type* record);
    static bool ShouldUseAliasLabel();
    static Text GetTextListText(MDB_work_area_type& area, unsigned label_offset);
    static Class ClassGet(const MDB_intrnl_gid_type& id);
    static Class ClassGet(const unsigned char& code);
    static float ConvertToMeters(float value, unsigned char units);

private:
    MDB_work_area_type& area_;
    uint32_t feature_id_;
    Class class_;
    [[maybe_unused]] MDB_intrnl_gid_type id_;  // kept with the feature, read by no call yet
    std::unique_ptr<MDB_work_area_type> owned_area_;
};

}  // namespace Internal
}  // namespace Velmarsh::Mdb
