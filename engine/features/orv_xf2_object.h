#pragma once
// The details of one object of a vector chart file (".qz2" family and the
// chart-library files ".pp", ".psg", ".ugd", ".s57"): a master feature, the
// slave features of its address (light, topmark, fog signal; further trail
// or lift segments), optionally a community record applied to it. The
// static functions also serve callers that hold only an address and a chart
// handle (quick info, punctual data). Every read goes through the chart
// library's locked reads and the registry, which lock themselves; the
// object has no lock of its own.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/community/poi/orv_ugc_manager.h"
#include "engine/features/orv_feature_detailed_info.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/platform/uni/uni_string.h"

struct featurecontext2_tag;

namespace Orvane {

class OrvContext;
class OrvFeatureInfo;
class OrvLucidor;
class OrvPriceList;
class OrvUGCField;
struct PltkObjDescr;

class OrvXF2Object : public OrvFeatureDetailedInfo {
public:
    enum TrailDifficulty : int {
        kTourist = 0,
        kAmateur,
        kExpert,
        kHighRoute,
        kGreen,
        kBlue,
        kRed,
        kBlack,
        kNursery,
        kBlackDiamond,
        kDoubleBlackDiamond,
        kTripleBlackDiamond,
    };
    // Trail-type bits.
    static constexpr int kTrailSnow = 1;
    static constexpr int kTrailHiking = 2;
    static constexpr int kTrailCycling = 4;

    OrvXF2Object();
    ~OrvXF2Object() override;

    // Registers the master's chart file and reads the base information and
    // icon. Only a chart the registry already knows, or one inside a chart
    // folder registered with it, is opened: addresses also come from
    // community records and links. False for any other file and for an
    // unreadable object.
    bool Initialize(const UNI::String& url) override;
    // Navigation to a point of interest of a service category that is no
    // place to go to (0, play and race areas) is refused; every other kind
    // of object is no destination.
    bool IsGotoAllowed() override;
    // Releases the chart and forgets the community record.
    void ResetObject();

    bool IsLoaded() const { return mLoaded; }
    int GetChartId() const { return mChartId; }

    // The blank-separated addresses of a URL text, appended to `out` (an
    // empty text gives one empty piece).
    static void ExtractUrl(const UNI::String& text, std::vector<UNI::String>& out);
    // Appends " " and each address to the information's URL, in order.
    static void AddSlavesToUrl(const std::vector<UNI::String>& urls, OrvFeatureInfo& info);
    static void AddSlavesToUrl(const std::vector<std::string>& urls, OrvFeatureInfo* info);
    // Name, category text and id, both positions and URL; true.
    static bool SetFeatureInfo(const UNI::String& name, const UNI::String& category,
                               const UNI::String& url, int categoryId, int x, int y,
                               OrvFeatureInfo& info);

    // Numeric values of an attribute: the community value first when asked
    // and present, else the chart's (enumerated, list and integer kinds).
    bool RetrieveAttribute(unsigned short code, std::vector<unsigned short>& values,
                           bool useCommunity);
    // The chart's value as text (real, text and resource-text kinds); a
    // sounding without VALSOU gives its depth ("12", "12.50").
    bool RetrieveAttribute(unsigned short code, UNI::String& text);
    // By acronym ("OBJNAM"); the community value first when asked.
    bool GetAttributeDetail(const char* acronym, UNI::String& text, bool useCommunity);
    // VALDCO in metres (from metres, feet or fathoms); false for any other
    // unit.
    bool GetDepthValue(double& metres);
    bool GetTrailType(int& flags);
    bool GetTrailDifficulty(TrailDifficulty& difficulty);
    // The trail-type bits of chart `onstrt` values (values of no trail type
    // add nothing).
    static int TrailTypeOf(const std::vector<unsigned short>& values);
    // The difficulty of a chart `onstry` value; false for 9 and values
    // outside 1 to 13.
    static bool TrailDifficultyOf(int value, TrailDifficulty& difficulty);
    // Whether a point of interest of that service category (`catser`; -1
    // when it has none) is a place to navigate to.
    static bool IsGotoServiceCategory(int category);
    // The lines of a line or area object (segments that share an end are
    // joined) and their extent; false for points and unreadable geometry
    // (the lines are then empty).
    bool GetSpatialData(std::vector<std::vector<OrvGeoPoint>>& lines, OrvGeoRect& extent);
    // Joins a segment to a line at a shared end point; false, nothing
    // added, when they share none.
    static bool JoinSegment(std::vector<OrvGeoPoint>& line, std::vector<OrvGeoPoint>& segment);

    // Fills positions, category text, name, category id and URL from the
    // chart; a merged trail or lift gets its category and a URL of its
    // master alone. False when the feature cannot be read.
    static bool LoadBaseInfo(OrvContext& context, int chartHandle, const UNI::String& url,
                             OrvFeatureInfo& info, const OrvGeoPoint& position);
    static bool LoadBaseInfo(OrvContext& context, int chartHandle, const std::string& url,
                             OrvFeatureInfo* info,
                             const std::pair<OrvGeoPoint, OrvGeoPoint>& points);
    // The icon legend of the objects of the URL.
    static bool LoadIconInfo(OrvContext& context, int chartHandle, const UNI::String& url,
                             OrvFeatureInfo& info);
    // Sentences (natural-language flag) or label and value lines of the
    // objects, with the community record applied for a non-zero status.
    static bool LoadDescription(OrvContext& context, int chartHandle, bool naturalLanguage,
                                const UNI::String& url, std::vector<UNI::String>& lines,
                                UgcStatus status, const UNI::String& ugcUrl);
    // The object's description: its class, then its attributes in the
    // chart's order. False when the feature cannot be read.
    static bool LoadDescription(int chartHandle, const featurecontext2_tag& feature,
                                PltkObjDescr& description);
    bool GetObjectDescription(UNI::String& text, bool useCommunity);
    bool GetAttributeDetails(std::vector<UNI::String>& lines, bool useCommunity);
    // The first sentence line; true when the sentence says more than the
    // name and category.
    static bool HasMoreDetails(OrvContext& context, int chartHandle, const UNI::String& url,
                               const UNI::String& category, const UNI::String& name,
                               UNI::String& firstLine);
    static bool HasMoreDetails(OrvContext& context, int chartHandle, const std::string& url,
                               const std::string& category, const std::string& name,
                               std::string& firstLine);

    // Community edits. Set 0 of the community sets is the master's, every
    // further one a slave's; set 0 is made when first needed.
    //
    // A new object of a catalogue category at (x, y); false when the
    // catalogue has no attribute sets for it. It is never loaded.
    virtual bool Initialize(int x, int y, int category, int subCategory);
    // HUNITS (96) takes "1" or "2", DUNITS (84) "1", "2" or "3" (stored as
    // the chart's unit codes 1, 3 and 4); other codes any text.
    bool SetUgcAttribute(unsigned short code, const UNI::String& text);
    UNI::String GetUgcAttribute(unsigned short code);
    bool SetUgcField(const OrvUGCField& field, OrvList<UNI::String>& values);
    bool GetUgcField(const OrvUGCField& field, OrvList<UNI::String>& values);
    // An empty list clears a price list set before; false when there is
    // none to clear.
    bool SetPriceList(OrvPriceList& list);
    bool GetPriceList(OrvPriceList& list);
    using OrvFeatureInfo::GetPriceList;
    // Adds (present) or removes a slave of an object class.
    void SetUgcSlave(int objectClass, bool present);
    bool GetUgcSlave(int objectClass);
    // Whether the chart object has a slave of that class.
    bool IsFeaturePresent(int objectClass);
    void GetUgcData(std::vector<OrvUGCData>& out);
    using OrvFeatureDetailedInfo::GetUgcData;
    // The object's complete community sets, chart attributes included, for
    // a record that copies or replaces it: a chart object's own, an added
    // object's sets, or a changed one's edits over its chart values, slaves
    // the community removed left out. False when a chart feature cannot be
    // read (out keeps what was built). The flag has no effect.
    bool Clone(std::vector<OrvUGCData>& out, bool flag);
    const std::set<unsigned short>& GetEditedAttributes() const { return mEditedAttributes; }
    const std::set<int>& GetChangedSlaves() const { return mChangedSlaves; }

private:
    OrvUGCData& FirstSet();
    // The chart handle of the master's file; negative when none is held.
    int ChartHandle();
    bool PrepareDescription(bool useCommunity, UgcStatus& status);
    // Reads attribute `code` of the master's feature and answers what `use`
    // answers, given the chart handle, the feature and the attribute (null
    // when the feature has none). False when the feature cannot be read; a
    // failing chart layer drops the object.
    template <class Use>
    bool UseAttribute(unsigned short code, Use&& use);

    bool mLoaded = false;
    int mFileType = 0;
    int mChartId = -1;
    std::set<unsigned short> mEditedAttributes;
    std::set<int> mChangedSlaves;
    std::unique_ptr<OrvLucidor> mLucidor;
};

}  // namespace Orvane
