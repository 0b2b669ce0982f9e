#pragma once

// Whether a compositing manager runs, so a translucent window really blends with what lies
// below. One implementation per display system lives under platform/, chosen once at start;
// the views that paint glass are handed the answer instead of asking the display themselves.
class CompositorProbe {
public:
    virtual ~CompositorProbe() = default;
    virtual bool compositorActive() const = 0;
};

// A fixed answer: Wayland always composites; an offscreen or unknown platform never does.
class FixedCompositorProbe final : public CompositorProbe {
public:
    explicit FixedCompositorProbe(bool active) : m_active(active) {}
    bool compositorActive() const override { return m_active; }

private:
    bool m_active;
};
