#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"
#include "platform/ui/event_handlers.hpp"

#include <memory>
#include <string>
#include <vector>

namespace kex {

/// A paged scroller on a scroll view whose content holds one child per page: lays the pages out a
/// view apart, snaps to the nearest page after a drag (or flips one page on a short fast swipe), and
/// marks the current page in an optional row of indicator icons.
class ScrollSnapRectScrollSnapRect : public engine::Behaviour,
                                     public engine::IBeginDragHandler,
                                     public engine::IDragHandler,
                                     public engine::IEndDragHandler {
    ENGINE_COMPONENT(ScrollSnapRectScrollSnapRect)
  public:
    /// The indicator is left hidden when its icons do not match the pages.
    static constexpr const char* kIconCountWarning =
        "Different count of pages and selection icons - will not show page selection";
    static constexpr const char* kDirectionWarning =
        "Confusing setting of horizontal/vertical direction. Default set to horizontal.";

    int startingPage{0};
    float fastSwipeThresholdTime{0.3f};  ///< seconds of real time
    int fastSwipeThresholdDistance{100}; ///< pixels
    float decelerationRate{10.0f};
    engine::Ref<engine::GameObject> prevButton;
    engine::Ref<engine::GameObject> nextButton;
    std::shared_ptr<engine::Sprite> unselectedPage;
    std::shared_ptr<engine::Sprite> selectedPage;
    engine::Ref<engine::Transform> pageSelectionIcons;
    engine::Vector3 sizer{1.0f, 1.0f, 1.0f}; ///< scale of the current page's icon
    float sizerTimer{15.0f};

    int _pageCount{0};
    int _currentPage{0};
    bool _horizontal{true};
    std::vector<engine::Vector2> _pagePositions; ///< content position that shows each page
    bool _lerp{false};
    engine::Vector2 _lerpTo{};
    bool _dragging{false};
    float _timeStamp{0.0f}; ///< real time the drag began
    engine::Vector2 _startPosition{};
    int _fastSwipeThresholdMaxLimit{0}; ///< one page, pixels
    bool _showPageSelection{false};
    int _previousPageSelectionIndex{-1};
    std::vector<engine::Ref<engine::Image>> _pageSelectionImages;

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void update() override;

    [[nodiscard]] int getCurrentPage() const { return _currentPage; }
    /// Shows page i at once (clamped to the pages).
    void SetPage(int i);
    /// Glides to page i (clamped to the pages).
    void LerpToPage(int i);
    void NextScreen();
    void PreviousScreen();
    void OpenScreen(int IndexOfScreen);
    /// Glides to the page whose indicator icon is named name; the last such page wins.
    void OpenScreenName(const std::string& name);
    /// The settings screen's interstitial, when the ads manager is there.
    void ShowSettingsAds();
    /// The page whose snap position is nearest the content's; ties keep the lower page.
    [[nodiscard]] int GetNearestPage() const;

    void onBeginDrag(const engine::PointerEventData& eventData) override;
    void onDrag(const engine::PointerEventData& eventData) override;
    void onEndDrag(const engine::PointerEventData& eventData) override;

  private:
    void setPagePositions();
    void placePage(int i, engine::Vector2 at);
    void initPageSelection();
    void setPageSelection(int page);
    void changeBulletsInfo(int page);
    [[nodiscard]] bool hasPages(const char* operation) const;

    engine::Ref<engine::ScrollRect> m_scrollRect;
    engine::Ref<engine::RectTransform> m_content;
};

} // namespace kex
