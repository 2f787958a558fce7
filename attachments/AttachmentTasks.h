#pragma once
// Operations on the attached files and the hyperlinks of the record that is
// loaded in a project window. They work on the record's working copies in
// Workspace/<record folder>/Attachments and on the window's lists
// LBAttachments and LBHyperlinks; the project database is only written when
// the record is next saved.
//
// A row argument is a 0-based row of the list, or -1 for its selected row.
// Callers ignore the Boolean results; every failure is logged and shown here.

#include "framework/Localized.h"

#include <QString>

class ProjectWindow;

namespace ProjectTasks {

// Asks for a file and copies it into the attachment folder (after asking
// whether to replace an attached file of the same name, compared without
// regard to letter case). False when no file was chosen or the copy failed.
bool AddAttachment(ProjectWindow* window);

// Asks, then deletes the selected attachment's working copy and its row.
// False only when the working copy could not be removed.
bool DeleteSelectedAttachment(ProjectWindow* window);

// Asks for a folder and saves a copy of the attachment there.
bool DownloadAttachment(ProjectWindow* window, int row);

// Opens the attachment with the desktop's handler for its type; a program,
// script or launcher only after a confirmation.
bool ExecuteAttachment(ProjectWindow* window, int row);

// Shows the add-hyperlink dialogue, pre-filled with `preset`, and appends
// the link it returns. False when the dialogue was cancelled.
bool AddHyperlink(ProjectWindow* window, const QString& preset);

// Asks, then removes the selected hyperlink row. Always True.
bool DeleteSelectedHyperlink(ProjectWindow* window);

// Opens the link in the handler the system registered for its scheme; links
// other than http, https and mailto only after a confirmation. Always True.
bool VisitHyperlink(ProjectWindow* window, int row);

// --- row forms ------------------------------------------------------------
// The row texts (AttachmentRowText, HyperlinkRowText) are the record
// loader's, in store/ProjectTasks.h.

// "<url>" TAB "<title>" (the TAB also when the title is empty).
QString HyperlinkRowTag(const QString& url, const QString& title);

// TAB, CR and LF replaced by a blank: the form in which an address or a
// description may be stored in the TAB-separated hyperlink list.
QString CleanLinkText(const QString& text);

// True when opening the file could run code: a program, a script or a
// desktop launcher (by its content type, its name or its first bytes).
bool IsExecutableAttachment(const QString& path);

// Texts of these operations beyond the shared tables.
IB_SAY_KEYED("ProjectTasks", SayConfirmExecuteAttachmentHeadline,
             "Do you really want to open this program ?")
IB_SAY_KEYED("ProjectTasks", SayConfirmExecuteAttachmentMessage,
             "The selected file is a program or a script. Opening it can change your computer. Please open it only when you trust its origin.")
IB_SAY_KEYED("ProjectTasks", SayButtonConfirmExecuteAttachment, "Yes, open file")
IB_SAY_KEYED("ProjectTasks", SayConfirmVisitHyperlinkHeadline,
             "Do you want to open this link ?")
IB_SAY_KEYED("ProjectTasks", SayConfirmVisitHyperlinkMessage,
             "This link is neither a web address nor an e-mail address. It will be handed to the program that your system registered for it:")
IB_SAY_KEYED("ProjectTasks", SayButtonConfirmVisitHyperlink, "Yes, open link")
// When the desktop has no program for an attachment or a link.
IB_SAY_KEYED("ProjectTasks", SayNoApplicationHeadline, "No application found")
IB_SAY_KEYED("ProjectTasks", SayNoApplicationForFile,
             "Your system has no application that opens this file:")
IB_SAY_KEYED("ProjectTasks", SayNoApplicationForLink,
             "Your system has no application that opens this link:")

}  // namespace ProjectTasks
