#pragma once

// The wind forecast player's measures and its balloon's placement rules.
namespace brisel {

inline constexpr double kWindBarHeightPt = 62;
inline constexpr double kWindLastStep = 24;  // steps 0 to 24: 25 in all
inline constexpr double kWindStepIntervalS = 2.0;
inline constexpr double kWindResetDelayS = 1.5;
// The balloon keeps this far from the view's edges.
inline constexpr double kWindBalloonMarginPt = 2.5;
// A map centre this many screen points from the boat (on either axis) stops
// following the boat when the player starts.
inline constexpr double kWindUnlinkDistancePt = 31;

struct WindBalloonLayout {
    double widthPt;
    double timeFontPt;
};
// 150 points and a 30-point time with the 12-hour clock, 130 and 35 with
// the 24-hour clock.
WindBalloonLayout WindBalloonLayoutForClock(bool twelveHour);
// The balloon's x centred over the thumb, kept between the margin and the
// view's width less the balloon and the margin.
double WindBalloonX(double thumbCentreX, double balloonWidth, double viewWidth);

}  // namespace brisel
