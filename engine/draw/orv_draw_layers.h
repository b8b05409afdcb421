#pragma once
// The overlay layers that a chart drawer owns: port services, user content
// and community markers. Shells so far: they hold no data, retrieve nothing
// and answer the calls of the drawer with their neutral values.

#include "engine/mapdb/image/color.h"

namespace Orvane {

struct SPunctualData;
class OrvChartView;
class OrvContext;
class OrvPltk;

class OrvDrawBP {
public:
    static constexpr int kTideStations = 259;
    static constexpr int kCurrentStations = 260;

    OrvDrawBP(OrvContext& context, OrvChartView& view, OrvPltk& renderer, bool renderingSupport,
              bool tileSupport);
    virtual ~OrvDrawBP() = default;

    // Forgets what was retrieved for the last view.
    void ClearDataList() {}
    bool IsCategoryDynamic(int category) const;
    void SetCategoryDynamic(int category, bool dynamic);
    void ActivateAll(bool) {}
    bool SetEasyView(int option);
    bool SetBpIconVisibility(int category, int range);
    // Draws one of its records on the chart; the shell holds none, so
    // nothing is drawn.
    bool DrawItem(const SPunctualData&, const Velmarsh::Daz::Image::Color&) { return false; }

private:
    bool mTideDynamic = true;
    bool mCurrentDynamic = true;
    int mEasyView = 0;
};

class OrvDrawUGC {
public:
    OrvDrawUGC(OrvChartView& view, OrvPltk& renderer, bool renderingSupport, bool tileSupport);
    virtual ~OrvDrawUGC() = default;
};

class OrvDrawHLC {
public:
    OrvDrawHLC(OrvChartView& view, OrvPltk& renderer, bool tileSupport);
    virtual ~OrvDrawHLC() = default;
};

}  // namespace Orvane
