/*
 * Records each child's distances to its parent's edges once, at Attach, and turns them back into a
 * geometry whenever the parent resizes. One object per parent widget holds the entries; it is a
 * direct QObject child of that widget, so the parent both serves to find it and deletes it. Its
 * event filter on the parent and the static Apply both end in layout.
 */
#include "framework/Anchors.h"

#include <QEvent>
#include <QResizeEvent>

#include <algorithm>

Anchors::Anchors(QWidget* parent) : QObject(parent), m_parent(parent)
{
    parent->installEventFilter(this);
}

Anchors* Anchors::forParent(QWidget* parent, bool create)
{
    if (!parent)
        return nullptr;
    Anchors* a = parent->findChild<Anchors*>(QString(), Qt::FindDirectChildrenOnly);
    if (!a && create)
        a = new Anchors(parent);
    return a;
}

void Anchors::Attach(QWidget* child, Qt::Edges edges)
{
    if (!child || !child->parentWidget())
        return;
    QWidget* parent = child->parentWidget();
    Anchors* a = forParent(parent, true);
    const QRect g = child->geometry();
    // With a parent 200 wide and a child at x 20, width 100, left is 20 and right is 80.
    Entry e{child, edges, g.x(), g.y(), parent->width() - (g.x() + g.width()),
            parent->height() - (g.y() + g.height()), g.width(), g.height()};
    for (Entry& old : a->m_entries) {
        if (old.child == child) {
            old = e;
            return;
        }
    }
    a->m_entries.push_back(e);
}

void Anchors::Detach(QWidget* child)
{
    if (!child)
        return;
    Anchors* a = forParent(child->parentWidget(), false);
    if (!a)
        return;
    // Entries whose child has been destroyed go in the same pass, as their QPointer is null.
    a->m_entries.erase(std::remove_if(a->m_entries.begin(), a->m_entries.end(),
                                      [child](const Entry& e) { return e.child == child || !e.child; }),
                       a->m_entries.end());
}

void Anchors::Apply(QWidget* parent)
{
    if (Anchors* a = forParent(parent, false))
        a->layout(parent->size());
}

void Anchors::layout(const QSize& size)
{
    for (const Entry& e : m_entries) {
        if (!e.child)
            continue;
        QRect g = e.child->geometry();
        const bool l = e.edges.testFlag(Qt::LeftEdge);
        const bool r = e.edges.testFlag(Qt::RightEdge);
        const bool t = e.edges.testFlag(Qt::TopEdge);
        const bool b = e.edges.testFlag(Qt::BottomEdge);
        if (l && r) {
            // setX keeps the right edge and so changes the width; setWidth must follow it. With
            // left 20 and right 80, a parent 300 wide gives width 200.
            g.setX(e.left);
            g.setWidth(std::max(0, size.width() - e.left - e.right));
        } else if (r) {
            g.moveLeft(size.width() - e.right - g.width());
        } else if (l) {
            g.moveLeft(e.left);
        }
        if (t && b) {
            g.setY(e.top);
            g.setHeight(std::max(0, size.height() - e.top - e.bottom));
        } else if (b) {
            g.moveTop(size.height() - e.bottom - g.height());
        } else if (t) {
            g.moveTop(e.top);
        }
        if (g != e.child->geometry())
            e.child->setGeometry(g);
    }
}

bool Anchors::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_parent && event->type() == QEvent::Resize)
        layout(static_cast<QResizeEvent*>(event)->size());
    return QObject::eventFilter(watched, event);
}
