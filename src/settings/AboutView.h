#pragma once

#include <QWidget>

class QLabel;
class Workspace;

// The About window's content: the application's icon, name and version, how it was built, a
// link to the website and the copyright line. Built from the bundle information each time.
class AboutView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kIconSize = 96;

    // The workspace opens the website and must outlive the view.
    explicit AboutView(Workspace& workspace, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    // The blue parts (toolkit symbol, link) in a blue that reads on the current palette.
    void applyAccent();

    Workspace& m_workspace;
    QLabel* m_toolkitSymbol;
    QLabel* m_website;
};
