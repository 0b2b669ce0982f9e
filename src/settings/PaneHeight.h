#pragma once

#include <optional>

// How tall a settings pane is: its measured content within a floor and a ceiling, so the window
// grows and shrinks with the tab shown. Pure arithmetic, kept apart from the widgets.
class PaneHeight {
public:
    static constexpr double kInitialContentHeight = 240;
    static constexpr double kFloor = 80;
    static constexpr double kCeilingWithoutScreen = 620;
    static constexpr double kScreenMargin = 160;
    static constexpr double kLowestCeiling = 400;

    // What the pane reads from its scrolling form: the content's height, and twice the bottom
    // inset around it. Equal when the content heights lie less than 1 apart; the insets are
    // not compared.
    struct Measurement {
        double content = 0;
        double insets = 0;
        friend bool operator==(const Measurement& a, const Measurement& b);
    };

    // The tallest a pane may be: max(visible screen height - 160, 400), or 620 with no screen.
    static double ceiling(std::optional<double> visibleScreenHeight);

    // Takes a new measurement; true when it moved the content height. A measurement equal to
    // the last one taken changes nothing, so sub-pixel jitter never relayouts the window and
    // many small moves add up against the last one taken.
    bool measure(const Measurement& measurement);

    double contentHeight() const { return m_contentHeight; }
    // The content height raised to the floor, then lowered to the ceiling.
    double frameHeight(double ceiling) const;

private:
    double m_contentHeight = kInitialContentHeight;
    std::optional<Measurement> m_last;
};
