/*
 * Implements the map feature shell: identity getters answer from the stored ids and the work area,
 * while the factories and content getters answer empty values. A feature either owns its work area
 * or borrows one, and reads it through the same reference in both cases. FetchLabel is the part
 * that does real work, and it needs only a work area, not a feature.
 */
#include "engine/mapdb/mdb/map_feature.h"

#include "engine/mapdb/mdb/mdb_aux_info.h"
#include "engine/mapdb/mdb/mdb_label.h"
#include "engine/mapdb/mdb/mdb_map_opener.h"
#include "engine/mapdb/mdb/mdb_work_area.h"

namespace Velmarsh::Mdb {

namespace {

// Label reader option: the text as stored, without its abbreviation markers.
constexpr uint32_t kPlainLabelOption = 0x2000000;

// The program-lifetime empty paragraph list the features answer.
const IMapFeature::TextList dummyParagraphVector;

}  // namespace

// The parameter owns the work area, so it is destroyed with the call even though no feature comes
// back.
std::unique_ptr<IMapFeature> IMapFeature::Construct(std::unique_ptr<MDB_work_area_type>,
                                                    const MDB_gmap_id_type&) {
    return nullptr;
}
std::unique_ptr<IMapFeature> IMapFeature::Construct(MDB_work_area_type&, const MDB_gmap_id_type&,
                                                    const MDB_upnt_type&,
                                                    const MDB_aux_info_type*) {
    return nullptr;
}
std::unique_ptr<IMapFeature> IMapFeature::Construct(MDB_work_area_type&, const MDB_gmap_id_type&,
                                                    const PackedLine&, const MDB_aux_info_type*) {
    return nullptr;
}
std::unique_ptr<IMapFeature> IMapFeature::Construct(MDB_work_area_type&, const MDB_gmap_id_type&,
                                                    const PackedArea&, const MDB_aux_info_type*) {
    return nullptr;
}

float IMapFeature::ConvertToMeters(float, unsigned char) { return 1e25f; }

namespace Internal {

MapFeature::MapFeature(std::unique_ptr<MDB_work_area_type> area, const MDB_intrnl_gid_type& id)
    : MapFeature(std::move(area), id, Class{0}) {}

// The area must not be null, as it is dereferenced at once. area_ is bound before the pointer
// moves into owned_area_, and stays valid because the move does not relocate the object.
MapFeature::MapFeature(std::unique_ptr<MDB_work_area_type> area, const MDB_intrnl_gid_type& id,
                       Class feature_class)
    : area_(*area),
      feature_id_(id.words[1]),
      class_(feature_class),
      id_(id),
      owned_area_(std::move(area)) {}

// owned_area_ stays empty here, so destroying the feature leaves the area to its owner.
MapFeature::MapFeature(MDB_work_area_type& area, const MDB_intrnl_gid_type& id, Class feature_class)
    : area_(area), feature_id_(id.words[1]), class_(feature_class), id_(id) {}

// Defined here because deleting the owned area needs its complete type, which the header only
// forward-declares.
MapFeature::~MapFeature() = default;

uint32_t MapFeature::MapIdGet() const { return area_.map_id; }

uint16_t MapFeature::GetMapType() const { return area_.map_type; }

const IMapFeature::TextList& MapFeature::GetParagraphText() const { return dummyParagraphVector; }

std::unique_ptr<UNI::String> MapFeature::FetchLabel(MDB_work_area_type& area,
                                                    unsigned label_offset) {
    auto served = std::make_unique<UNI::String>();
    // The opener is asked first. If it declines, whatever it put into served is dropped and the
    // label is read as raw bytes instead.
    if (mdb_map_opener().read_label(&area, label_offset, *served)) return served;
    // 151 characters in 160 bytes of storage; the reader may use 158.
    char text[160] = {};
    // The reader is limited to 158 of the 160 zeroed bytes, so the text still ends in a zero when
    // it uses them all.
    if (mdb_get_lbl_offset(&area, label_offset, text, kMaxLabelBytes, kPlainLabelOption, nullptr) !=
        0) {
        return std::make_unique<UNI::String>();
    }
    // The bytes are in the label sub-file's code page, so they must be converted with that area's
    // setting.
    auto result = std::make_unique<UNI::String>(mdb_lbl_text_to_string(area.label_codepage, text));
    result->trim();
    return result;
}

// Unlike FetchLabel, these fetchers answer null, so callers must test the result before using it.
IMapFeature::Text MapFeature::FetchAbbreviation(MDB_work_area_type&, unsigned) { return nullptr; }
IMapFeature::Text MapFeature::FetchEncodedLabel(MDB_work_area_type&, unsigned) { return nullptr; }
IMapFeature::Text MapFeature::FetchEncodedAbbreviation(MDB_work_area_type&, unsigned) {
    return nullptr;
}
std::unique_ptr<uint32_t> MapFeature::GetLabelId(MDB_work_area_type&, unsigned) { return nullptr; }
IMapFeature::TextList MapFeature::GetParagraphText(MDB_work_area_type&, uint32_t&) { return {}; }
std::unique_ptr<std::vector<uint8_t>> MapFeature::GetJpegData(MDB_work_area_type&,
                                                              const UNI::String&,
                                                              const MDB_aux_info_type*) {
    return nullptr;
}
bool MapFeature::ShouldUseAliasLabel() { return false; }
IMapFeature::Text MapFeature::GetTextListText(MDB_work_area_type&, unsigned) { return nullptr; }
// Both static overloads answer class 0 whatever they are given; a feature's stored class comes
// from the ClassGet without arguments.
IMapFeature::Class MapFeature::ClassGet(const MDB_intrnl_gid_type&) { return Class{0}; }
IMapFeature::Class MapFeature::ClassGet(const unsigned char&) { return Class{0}; }
float MapFeature::ConvertToMeters(float, unsigned char) { return 1e25f; }

}  // namespace Internal
}  // namespace Velmarsh::Mdb
