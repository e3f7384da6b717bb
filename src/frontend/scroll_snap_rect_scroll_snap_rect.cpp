/*
 * Turns a scroll view into a pager. start finds the content, lays out its children and records one
 * snap position per page in _pagePositions, which the jumps, the glides and the nearest-page
 * search then rely on. LerpToPage only sets a target; update moves the content there frame by
 * frame and clears _lerp on arrival. A drag cancels the glide in onBeginDrag, is timed from the
 * first onDrag, and ends in onEndDrag, which picks a page and starts a new glide. The indicator
 * icons follow the nearest page during drags and glides.
 */
#include "frontend/scroll_snap_rect_scroll_snap_rect.hpp"

#include "ads/ads_manager.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kex {

namespace {

// Squared, so comparisons need no square root; thresholds must be squared as well.
float squaredDistance(engine::Vector2 a, engine::Vector2 b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

/// Moves a scale towards a target by Lerp, only while it differs.
void scaleTowards(engine::Transform& t, const engine::Vector3& target, float step) {
    const engine::Vector3 now = t.localScale();
    if (now != target) {
        t.setLocalScale(engine::Vector3::lerp(now, target, step));
    }
}

} // namespace

void ScrollSnapRectScrollSnapRect::fields(engine::FieldVisitor& visitor) {
    visitor.field("startingPage", startingPage);
    visitor.field("fastSwipeThresholdTime", fastSwipeThresholdTime);
    visitor.field("fastSwipeThresholdDistance", fastSwipeThresholdDistance);
    visitor.field("decelerationRate", decelerationRate);
    visitor.field("sizer", sizer);
    visitor.field("sizerTimer", sizerTimer);
}

// Guards the page jumps: clamping to _pageCount - 1 needs at least one page, as zero pages would
// give an upper bound of -1 and a bad index.
bool ScrollSnapRectScrollSnapRect::hasPages(const char* operation) const {
    if (_pageCount > 0 && m_content) {
        return true;
    }
    engine::Log::error(std::string("ScrollSnapRectScrollSnapRect.") + operation + ": no pages");
    return false;
}

void ScrollSnapRectScrollSnapRect::start() {
    m_scrollRect = gameObject().getComponent<engine::ScrollRect>();
    m_content = m_scrollRect ? m_scrollRect->content() : nullptr;
    _pageCount = m_content ? m_content->gameObject().childCount() : 0;
    const bool h = m_scrollRect && m_scrollRect->horizontal();
    const bool v = m_scrollRect && m_scrollRect->vertical();
    // Exactly one direction must be enabled; both, neither or a missing scroll view falls back to
    // horizontal.
    if (h != v) {
        _horizontal = h;
    } else {
        engine::Log::warning(kDirectionWarning);
        _horizontal = true;
    }
    _lerp = false;
    // Positions must exist before SetPage indexes them, and the icons must be gathered before
    // setPageSelection can mark the starting page.
    setPagePositions();
    if (_pageCount > 0) {
        SetPage(startingPage);
    }
    initPageSelection();
    setPageSelection(_currentPage);
    if (nextButton) {
        if (auto* button = nextButton->getComponent<engine::Button>()) {
            // No bounds check is needed: LerpToPage clamps, so pressing next on the last page
            // stays there.
            button->onClick().addListener([this] { LerpToPage(_currentPage + 1); });
        }
    }
    if (prevButton) {
        if (auto* button = prevButton->getComponent<engine::Button>()) {
            button->onClick().addListener([this] { LerpToPage(_currentPage - 1); });
        }
    }
}

// Integer layout, so every page lands on a whole pixel and a page's snap position is exact.
void ScrollSnapRectScrollSnapRect::setPagePositions() {
    _pagePositions.clear();
    if (!m_content) {
        return;
    }
    const engine::Rect view = engine::RectTransform::of(gameObject()).rect();
    const int n = _pageCount;
    if (_horizontal) {
        const int w = static_cast<int>(view.width);
        _fastSwipeThresholdMaxLimit = w;
        m_content->setSizeDelta({static_cast<float>(n * w), 0.0f});
        m_content->setAnchoredPosition({static_cast<float>(n * w / 2), 0.0f});
        for (int i = 0; i < n; ++i) {
            // Three pages in an 800 wide view: x = 400 - 1200 + i * 800 gives -800, 0 and 800.
            // placePage negates these, so the snap positions are 800, 0 and -800.
            const int x = w / 2 - (n * w) / 2 + i * w;
            placePage(i, {static_cast<float>(x), 0.0f});
        }
    } else {
        const int h = static_cast<int>(view.height);
        _fastSwipeThresholdMaxLimit = h;
        m_content->setSizeDelta({0.0f, static_cast<float>(n * h)});
        m_content->setAnchoredPosition({0.0f, static_cast<float>(n * h / 2)});
        for (int i = 0; i < n; ++i) {
            // Here y falls as the page number grows: three pages of height 600 sit at 600, 0 and
            // -600, so their snap positions rise from -600 to 600.
            const int y = (n * h) / 2 - h / 2 - i * h;
            placePage(i, {0.0f, static_cast<float>(y)});
        }
    }
}

// The content moves opposite to the page it reveals, hence the negated position. Pages must be
// placed in index order, since the push makes entry i belong to page i.
void ScrollSnapRectScrollSnapRect::placePage(int i, engine::Vector2 at) {
    engine::GameObject* page = m_content->gameObject().child(i);
    engine::RectTransform::of(*page).setAnchoredPosition(at);
    _pagePositions.push_back({-at.x, -at.y});
}

void ScrollSnapRectScrollSnapRect::SetPage(int i) {
    if (!hasPages("SetPage")) {
        return;
    }
    i = engine::Mathf::clamp(i, 0, _pageCount - 1);
    m_content->setAnchoredPosition(_pagePositions[static_cast<std::size_t>(i)]);
    _currentPage = i;
}

void ScrollSnapRectScrollSnapRect::LerpToPage(int i) {
    if (!hasPages("LerpToPage")) {
        return;
    }
    i = engine::Mathf::clamp(i, 0, _pageCount - 1);
    _lerpTo = _pagePositions[static_cast<std::size_t>(i)];
    _lerp = true;
    // Changes at once, before the content arrives, so quick repeated presses of next advance one
    // page each.
    _currentPage = i;
    // The snap owns the content now: a glide left over from the drag would fight it.
    if (m_scrollRect) {
        m_scrollRect->stopMovement();
    }
}

void ScrollSnapRectScrollSnapRect::NextScreen() {
    LerpToPage(_currentPage + 1);
}

void ScrollSnapRectScrollSnapRect::PreviousScreen() {
    LerpToPage(_currentPage - 1);
}

void ScrollSnapRectScrollSnapRect::OpenScreen(int IndexOfScreen) {
    LerpToPage(IndexOfScreen);
}

void ScrollSnapRectScrollSnapRect::OpenScreenName(const std::string& name) {
    if (!pageSelectionIcons) {
        return;
    }
    int match = -1;
    // Icons beyond the page count have no page to open, so they are ignored.
    const int icons = std::min(pageSelectionIcons->childCount(), _pageCount);
    for (int i = 0; i < icons; ++i) {
        if (pageSelectionIcons->getChild(i)->gameObject().name() == name) {
            match = i;
        }
    }
    if (match >= 0) {
        LerpToPage(match);
    }
}

void ScrollSnapRectScrollSnapRect::ShowSettingsAds() {
    if (AdsManager* ads = AdsManager::Instance.get()) {
        ads->OnSettingsScreen();
    }
}

int ScrollSnapRectScrollSnapRect::GetNearestPage() const {
    if (_pagePositions.empty() || !m_content) {
        return _currentPage;
    }
    const engine::Vector2 at = m_content->anchoredPosition();
    int nearest = _currentPage;
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < _pagePositions.size(); ++i) {
        const float d = squaredDistance(_pagePositions[i], at);
        if (d < best) {
            best = d;
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

void ScrollSnapRectScrollSnapRect::update() {
    if (!_lerp || !m_content) {
        return;
    }
    // Capped at 1 so a long frame cannot overshoot: at rate 10, a 0.016 s frame covers 16% of the
    // remaining distance, while 0.2 s lands on the target.
    const float t = std::min(decelerationRate * engine::Time::deltaTime(), 1.0f);
    m_content->setAnchoredPosition(engine::Vector2::lerp(m_content->anchoredPosition(), _lerpTo, t));
    // Lerp normally closes only a fraction of the gap each frame, so within half a unit (0.5
    // squared is 0.25) the content is set exactly and the glide ends.
    if (squaredDistance(m_content->anchoredPosition(), _lerpTo) < 0.25f) {
        m_content->setAnchoredPosition(_lerpTo);
        _lerp = false;
        if (m_scrollRect) {
            m_scrollRect->stopMovement();
        }
    }
    if (_showPageSelection) {
        // The nearest page rather than the current one, so the mark passes over the pages in
        // between as the content crosses them.
        const int nearest = GetNearestPage();
        setPageSelection(nearest);
        changeBulletsInfo(nearest);
    }
}

void ScrollSnapRectScrollSnapRect::initPageSelection() {
    // The indicator needs both sprites plus one icon per page. A single sprite turns it off too,
    // with a warning only when the icon count is wrong as well.
    _showPageSelection = unselectedPage != nullptr && selectedPage != nullptr;
    if (_showPageSelection) {
        if (!pageSelectionIcons || pageSelectionIcons->childCount() != _pageCount) {
            engine::Log::warning(kIconCountWarning);
            _showPageSelection = false;
        }
    } else if (unselectedPage != nullptr || selectedPage != nullptr) {
        if (!pageSelectionIcons || pageSelectionIcons->childCount() != _pageCount) {
            engine::Log::warning(kIconCountWarning);
        }
    }
    _previousPageSelectionIndex = -1;
    _pageSelectionImages.clear();
    if (!_showPageSelection) {
        return;
    }
    for (int i = 0; i < _pageCount; ++i) {
        engine::Image* image = pageSelectionIcons->getChild(i)->gameObject().getComponent<engine::Image>();
        if (image == nullptr) {
            engine::Log::warning("Page selection icon at position " + std::to_string(i) +
                                 " is missing Image component");
        }
        // A missing image is stored as an empty entry so that index i still matches page i;
        // setPageSelection skips empty ones.
        _pageSelectionImages.emplace_back(image);
    }
}

void ScrollSnapRectScrollSnapRect::setPageSelection(int page) {
    if (!_showPageSelection || page == _previousPageSelectionIndex || page < 0 ||
        static_cast<std::size_t>(page) >= _pageSelectionImages.size()) {
        return;
    }
    if (_previousPageSelectionIndex >= 0) {
        if (auto& previous = _pageSelectionImages[static_cast<std::size_t>(_previousPageSelectionIndex)]) {
            previous->setSprite(unselectedPage);
        }
    }
    if (auto& image = _pageSelectionImages[static_cast<std::size_t>(page)]) {
        image->setSprite(selectedPage);
    }
    _previousPageSelectionIndex = page;
}

void ScrollSnapRectScrollSnapRect::changeBulletsInfo(int page) {
    const float step = sizerTimer * engine::Time::deltaTime();
    for (int i = 0; i < pageSelectionIcons->childCount() && i < _pageCount; ++i) {
        const engine::Vector3 target = i == page ? sizer : engine::Vector3{1.0f, 1.0f, 1.0f};
        scaleTowards(*pageSelectionIcons->getChild(i), target, step);
    }
}

void ScrollSnapRectScrollSnapRect::onBeginDrag(const engine::PointerEventData& /*eventData*/) {
    // Clearing _dragging makes the next onDrag record the start time and position.
    _dragging = false;
    _lerp = false;
}

void ScrollSnapRectScrollSnapRect::onDrag(const engine::PointerEventData& /*eventData*/) {
    if (!_dragging) {
        _dragging = true;
        _timeStamp = engine::Time::unscaledTime();
        if (m_content) {
            _startPosition = m_content->anchoredPosition();
        }
    } else if (_showPageSelection) {
        const int nearest = GetNearestPage();
        setPageSelection(nearest);
        changeBulletsInfo(nearest);
    }
}

void ScrollSnapRectScrollSnapRect::onEndDrag(const engine::PointerEventData& /*eventData*/) {
    if (!m_content || _pageCount == 0) {
        _dragging = false;
        return;
    }
    const engine::Vector2 at = m_content->anchoredPosition();
    // Signed so that positive means towards a higher page in both directions: snap positions fall
    // with the page number horizontally and rise vertically.
    const float d = _horizontal ? _startPosition.x - at.x : at.y - _startPosition.y;
    const float lasted = engine::Time::unscaledTime() - _timeStamp;
    int target = GetNearestPage();
    // A swipe must be quick, longer than the threshold and shorter than one page; otherwise the
    // nearest page wins. From page 1 of three 800 wide pages, moving the content from 0 to -150 in
    // 0.2 s gives d = 150 and opens page 2, though page 1 is still nearer.
    if (lasted < fastSwipeThresholdTime && std::fabs(d) > static_cast<float>(fastSwipeThresholdDistance) &&
        std::fabs(d) < static_cast<float>(_fastSwipeThresholdMaxLimit)) {
        target = d > 0.0f ? _currentPage + 1 : _currentPage - 1;
    }
    LerpToPage(target);
    _dragging = false;
}

} // namespace kex
