#pragma once
// The four generic dialogues through which every question of the program
// passes. ShowMe waits and returns "1", "2" or "3" for the pressed button by
// its position from the left, or "" when the window closed without a button.
#include <QPoint>
#include <QSize>
#include <QString>

class QWidget;

class WGenericOneButtonDialogue {
public:
    static QString ShowMe(QWidget* parent, const QString& headline, const QString& message,
                          const QString& caption);
};

class WGenericTwoButtonDialogue {
public:
    static QString ShowMe(QWidget* parent, const QString& headline, const QString& message,
                          const QString& caption1, const QString& caption2);
};

class WGenericThreeButtonDialogue {
public:
    static QString ShowMe(QWidget* parent, const QString& headline, const QString& message,
                          const QString& caption1, const QString& caption2,
                          const QString& caption3);
};

class WGenericOneButtonNote {
public:
    static QString ShowMe(const QString& headline, const QString& message,
                          const QString& caption);
};

// The two placement rules of dialogue windows, on the main screen.
namespace WindowPlacement {
QPoint Standard(int windowWidth, int windowHeight);   // top at 15 % of H, centred
QPoint Raised(int windowWidth, int windowHeight);     // top = H/2 - 1.5 h, centred
// The same rules on a screen of the given size with its origin at (0, 0).
QPoint Standard(const QSize& screen, int windowWidth, int windowHeight);
QPoint Raised(const QSize& screen, int windowWidth, int windowHeight);
}
