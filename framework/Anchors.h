#pragma once
// Children that keep their distance to the edges of their parent they are
// anchored to when the parent resizes: anchored left and right, a child
// stretches; anchored right only, it moves with the right edge; likewise
// top and bottom. An edge that is not anchored leaves that coordinate alone.
//
// The distances are taken when Attach is called, so attach a child after the
// parent has its design size and the child its design geometry.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <vector>

class Anchors : public QObject {
    Q_OBJECT
public:
    // Anchors child (which must have a parent widget) to the given edges of
    // its parent. Attaching again replaces the earlier edges and distances.
    static void Attach(QWidget* child, Qt::Edges edges);
    // Stops following the parent for that child.
    static void Detach(QWidget* child);
    // Lays out every anchored child of parent for its current size.
    static void Apply(QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit Anchors(QWidget* parent);
    static Anchors* forParent(QWidget* parent, bool create);
    void layout(const QSize& size);

    struct Entry {
        QPointer<QWidget> child;
        Qt::Edges edges;
        int left, top, right, bottom;   // distances to the parent's edges
        int width, height;              // design size, for the unanchored axis
    };
    QWidget* m_parent;
    std::vector<Entry> m_entries;
};
