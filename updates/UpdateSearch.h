#pragma once
// The search for a newer release: one GET of the vendor's product page,
// the first release identifier on it, compared with the built-in one.
// Check() is MyIdentity::UpdatesCheck, installed behind the core's seam; it
// runs on the caller's thread (the update window's worker, the automatic
// search's worker) and keeps no state of its own between calls.
#include "framework/Dictionary.h"

#include <QString>

namespace UpdateSearch {

// The built-in release identity.
QString ReleaseId();          // "QOV1977"
QString TitleShort();         // "QOV"
QString PackageBaseName();    // "QOV_SoftwarePackage_AppIB"
// Paths on the vendor web site.
QString ProductPagePath();    // "/FennixSoftware/PELLORMindloft/"
QString DownloadFolderPath(); // "/Downloads/FennixSoftware/QOV/"

// The first release identifier on a page: "QOV" followed by four or more
// digits, letter case ignored, no word boundary needed ("XQOV2014" holds
// "QOV2014"); the run of digits as long as it goes. Empty when there is none.
QString FirstRelease(const QString& page);
// True when found sorts strictly after installed in text order, letter
// case ignored: "QOV2014" is newer than "QOV1977", "QOV10000" is not.
bool IsNewer(const QString& found, const QString& installed);

// One search; the update check result (core/ResultKeys.h). It stamps
// LastUpdateSearchDate before the request, never throws, and always returns
// a result. A product page longer than 1 MiB is not read past that and is a
// "Contents" error; an answer other than 2xx is a "Network" error.
Dictionary Check();

// The time-out of the page request: 60 seconds unless a test set another.
int TimeoutMs();
void SetTimeoutMs(int ms);

// Searches still running in the process, on any thread.
int RunningSearches();
// Ends every running search at once (each then returns a "Network" error
// and logs nothing more) and waits at most waitMs for them, and for the
// update window's workers that ran them, to return: the
// program calls it when it ends, so that no search outlives the application.
// Searches started later run normally.
void StopAll(int waitMs);

}  // namespace UpdateSearch
