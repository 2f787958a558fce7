#pragma once
// Fixture of the project window tests: a temporary application folder with
// the shipped settings, an application object with the factory
// configuration, project files made in it with a few records, and real
// project windows opened on them through ShowMe.
#include "CellEditor.h"
#include "core/App.h"
#include "core/AppPaths.h"
#include "core/ShippedSettings.h"
#include "framework/Database.h"
#include "framework/ListBox.h"
#include "framework/Rtf.h"
#include "projectwindow/WProjectView.h"
#include "store/GeneralTasks.h"
#include "store/ProjectTasks.h"
#include "support/AppFixture.h"
#include "support/ProjectAppFixture.h"
#include "support/DbReader.h"
#include "projectwindow/PopupMenus.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QPushButton>
#include <QTextCursor>
#include <QMenu>
#include <QTimer>
#include <functional>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QPointer>
#include <QTest>
#include <QTextDocument>
#include <memory>

struct FixtureRecord {
    QString headline;
    int level = 0;
    bool completed = false;
    QString colour = QStringLiteral("0|0|0");
    QString text;   // plain text of the body
};

class ProjectWindowTest : public ibtest::ProjectAppFixture {
protected:
    static QString Tag(int n)
    {
        return QStringLiteral("2024-03-05 10:11:12 ... ") + QString::number(10000000 + n);
    }

    // A project file with these records (index and Data rows).
    QString MakeProject(const QList<FixtureRecord>& records,
                        const QString& description = QStringLiteral("A test project"),
                        const QString& name = QStringLiteral("fixture.qov"))
    {
        const QString path = folder->File(name);
        QString error;
        EXPECT_TRUE(GeneralTasks::CreateProjectFile(path, QDateTime::currentDateTime(), &error))
            << error.toStdString();
        auto db = DbReader::Open(path, Key());
        EXPECT_TRUE(db);
        if (!db)
            return path;
        QString index;
        for (int i = 0; i < records.size(); ++i) {
            const FixtureRecord& r = records[i];
            index += Tag(i) + QLatin1Char('\t') + (r.completed ? "TRUE" : "FALSE") + QLatin1Char('\t')
                + QString::number(r.level) + QLatin1Char('\t') + r.colour + QLatin1Char('\t')
                + r.headline + QStringLiteral("\t\t");
            QTextDocument doc;
            doc.setPlainText(r.text);
            EXPECT_TRUE(db->SQLExecute(
                QStringLiteral("INSERT INTO Data (IDTag, Text, BinaryData, Attachments, Hyperlinks, "
                               "AdditionDate, UpdateDate) VALUES (?, ?, ?, NULL, '', ?, ?)"),
                {Tag(i), Rtf::Write(doc), QByteArray("None"), QStringLiteral("2024-03-05 10:11:12"),
                 QStringLiteral("2024-03-05 10:11:12")}))
                << db->ErrorMessage().toStdString();
        }
        EXPECT_TRUE(db->SQLExecute(
            QStringLiteral("UPDATE ProjectInfo SET RecordIndex = ?, ProjectDescription = ?"),
            {records.isEmpty() ? QVariant() : QVariant(index), description}));
        db->Commit();
        EXPECT_FALSE(db->Error()) << db->ErrorMessage().toStdString();
        return path;
    }

    QList<FixtureRecord> ThreeRecords() const
    {
        return {{QStringLiteral("First"), 0, false, QStringLiteral("0|0|0"), QStringLiteral("one")},
                {QStringLiteral("Second"), 1, true, QStringLiteral("255|0|0"), QStringLiteral("two")},
                {QStringLiteral("Third"), 2, false, QStringLiteral("22|62|255"), QStringLiteral("three")}};
    }

    // Opens the file the way the openers do: listed, then ShowMe.
    WProjectView* Open(const QString& path, bool expectShown = true)
    {
        GeneralTasks::AddOpenProjectFile(path);
        auto* view = new WProjectView();
        m_view = view;
        const bool shown = view->ShowMe(path);
        EXPECT_EQ(shown, expectShown);
        // Let the window's activation land now: one still pending when a
        // pop-up menu opens would close that menu at once.
        if (shown && view->isVisible()) {
            view->activateWindow();
            QApplication::processEvents();
        }
        return view;
    }

    QString StoredText(const QString& path, const QString& idTag) const
    {
        return DbReader::Value(path, Key(), QStringLiteral("SELECT Text FROM Data WHERE IDTag = ?"),
                               {idTag})
            .toString();
    }
    QString StoredPlainText(const QString& path, const QString& idTag) const
    {
        return Rtf::PlainText(StoredText(path, idTag)).trimmed();
    }

    // Clicks a row of a list as a user would.
    static void ClickRow(ListBox* list, int row, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        list->ScrollToRow(row);
        const QRect r = list->RowRect(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, r.center());
    }

    // Acts on the pop-up menu that `open` brings up. The menu is looked for
    // every 10 ms for as long as `open` runs, since it may come up only after
    // some turns of the event loop. A menu still up after 5 s is closed and
    // the test fails, so that a menu nobody handles never hangs the run.
    static void OnPopupMenu(const std::function<void()>& open, const std::function<void(QMenu*)>& act)
    {
        popupmenus::OnPopup(open, act);
    }
    // Chooses the row with that text in the pop-up menu that `open` brings up.
    static bool ChooseFromPopup(const std::function<void()>& open, const QString& text)
    {
        return popupmenus::Choose(open, text);
    }
    // The rows of the pop-up menu that `open` brings up (then closed unchosen).
    static QStringList PopupRows(const std::function<void()>& open)
    {
        return popupmenus::MenuRows(open);
    }
    static void ContextMenuOn(QWidget* viewport, const QPoint& pos)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
        QApplication::sendEvent(viewport, &event);
    }

    // Loads the record of that row and types into it, so that it has
    // unsaved changes.
    static void Modify(WProjectView* v, int row = 0)
    {
        ClickRow(v->LBRecordIndex, row);
        v->TARecordContents->setTextCursor(QTextCursor(v->TARecordContents->document()));
        QTest::keyClicks(v->TARecordContents, QStringLiteral("edit "));
        ASSERT_TRUE(Flag(v, "CurrentRecordModifiedFlag"));
    }

    // Renames the Data table through a connection of its own (and back), so
    // that the window's next record save or load cannot find its row.
    static void HideDataTable(const QString& path, bool hide)
    {
        auto db = DbReader::Open(path, Key());
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->SQLExecute(hide ? QStringLiteral("ALTER TABLE Data RENAME TO DataAway")
                                        : QStringLiteral("ALTER TABLE DataAway RENAME TO Data")));
        db->Commit();
    }

    // The captions of a generic dialogue's buttons, from the left.
    static QStringList Captions(QDialog* d)
    {
        QStringList captions;
        for (const char* name : {"BBAction1", "BBAction2", "BBAction3"})
            if (auto* b = d->findChild<QPushButton*>(QString::fromLatin1(name)))
                captions << b->text();
        return captions;
    }

    static bool Flag(WProjectView* v, const char* key)
    {
        return v->ProjectData->Lookup(QString::fromLatin1(key), false).toBool();
    }
    static QString Text(WProjectView* v, const char* key)
    {
        return v->ProjectData->Lookup(QString::fromLatin1(key), QString()).toString();
    }

    QPointer<WProjectView> m_view;
};
