/*
 * Counts time from construction and sets the override cursor at most once, by time or by size, so
 * the destructor has exactly one to restore, or none.
 */
#include "framework/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

BusyCursor::BusyCursor(int deadlineMs) : m_deadlineMs(deadlineMs) { m_timer.start(); }

BusyCursor::~BusyCursor()
{
    if (m_shown)
        QGuiApplication::restoreOverrideCursor();
}

void BusyCursor::Check()
{
    if (!m_shown && m_timer.elapsed() >= m_deadlineMs)
        show();
}

void BusyCursor::Expect(qint64 bytes)
{
    if (!m_shown && bytes >= LongWorkBytes)
        show();
}

void BusyCursor::show()
{
    m_shown = true;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}
