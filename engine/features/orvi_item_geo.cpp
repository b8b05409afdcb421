#include "engine/features/orvi_item_geo.h"

#include "engine/features/orv_feature_info.h"
#include "engine/features/orvi_features_services.h"

OrviItemGeo::OrviItemGeo(const Orvane::OrvFeatureInfo& info)
    : mName(info.GetName()),
      mCategory(info.GetCategory()),
      mCategoryId(info.GetCategoryID()),
      mUrl(info.GetUrl()),
      mLongitude(info.GetGeoPositionX()),
      mLatitude(info.GetGeoPositionY()) {
    itemName = mName;
}

void OrviItemGeoStandard::addUgcChart() {}
