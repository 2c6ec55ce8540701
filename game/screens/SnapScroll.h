#pragma once
// A paging scroll view: `content` holds pages side by side, `pageWidth`
// apart; the view settles on one page at a time. A horizontal swipe on the
// view (or the page buttons) turns the page; the content glides there with
// an ease-out over kGlideSeconds.

#include <functional>

#include "engine/Behaviour.h"
#include "engine/PointerHandler.h"

class SnapScroll : public engine::Behaviour, public engine::PointerHandler {
public:
    static constexpr float kGlideSeconds = 0.3f;
    // A swipe shorter than this (reference units) keeps the page.
    static constexpr float kSwipeDistance = 120;

    engine::Node* content = nullptr;
    float pageWidth = 1080;
    int pageCount = 1;
    // Called whenever the page changes.
    std::function<void(int page)> onPageChanged;

    int page() const { return page_; }
    void GoToPage(int page, bool animate = true);
    void Next() { GoToPage(page_ + 1); }
    void Previous() { GoToPage(page_ - 1); }

    void Update() override;
    // 0 while gliding to a page.
    double IdleTime() const override;
    void OnDrag(const engine::PointerData& data) override;
    void OnPointerUp(const engine::PointerData& data) override;

private:
    void Place(float x);
    int page_ = 0;
    float x_ = 0;      // current content offset
    float from_ = 0;   // offset when the glide began
    float glide_ = 1;  // glide progress 0..1
    float dragOffset_ = 0;
    bool dragging_ = false;
};
