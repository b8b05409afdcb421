#pragma once

#include <memory>

#include "engine/api/map/orvi_mercator.h"
#include "host/view/host_view.h"

// The square drawn over the chart to choose an area: downloading its charts
// (modality 0) or deleting them (1). Its buttons tell the delegate; the
// corners are the Mercator corners under the square. Main thread.
namespace brisel {

class SquareViewDelegate {
public:
    virtual ~SquareViewDelegate() = default;
    virtual void squareViewCancelButtonPressed() = 0;
    virtual void squareViewStartDownloadWithLLCorner(::OrviMercatorPoint ll,
                                                     ::OrviMercatorPoint ur) = 0;
    virtual void squareViewStartPurgeWithLLCorner(::OrviMercatorPoint ll,
                                                  ::OrviMercatorPoint ur) = 0;
};

class SquareView : public host::View {
public:
    static constexpr int kModalityDownload = 0;
    static constexpr int kModalityPurge = 1;

    SquareView(const host::Rect& frame, int modality);
    // owner: the view the square covers (its bounds give the frame).
    static std::shared_ptr<SquareView> loadSquareView(const host::View& owner, int modality);

    int modality() const { return modality_; }
    void setDelegate(std::weak_ptr<SquareViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<SquareViewDelegate> delegate() const { return delegate_.lock(); }
    // Refreshes the free-space text after charts were deleted.
    void updateFreeSpaceLabel() { ++freeSpaceUpdates_; }
    int freeSpaceUpdates() const { return freeSpaceUpdates_; }

    // The square's buttons, as the user taps them.
    void cancelPressed();
    void startPressed(::OrviMercatorPoint ll, ::OrviMercatorPoint ur);

    void layoutSubviews() override;
    // The framed area in the middle of the chart.
    const std::shared_ptr<host::View>& frameView() const { return frame_; }

private:
    int modality_;
    std::shared_ptr<host::View> frame_;
    int freeSpaceUpdates_ = 0;
    std::weak_ptr<SquareViewDelegate> delegate_;
};

}  // namespace brisel
