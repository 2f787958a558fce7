#!/usr/bin/env bash
# Fails when a test uses QTest's checking macros (QVERIFY, QCOMPARE, QTRY_*).
# They report to QTest's own runner; under GoogleTest a failed check only
# returns from the test body, and the test passes. tests/support/WaitFor.h
# has the GoogleTest forms.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT" || exit 2
hits=$(grep -rnE '\b(QVERIFY|QCOMPARE|QTRY_[A-Z_]+|QFAIL|QEXPECT_FAIL)\b' --include='*.cpp' --include='*.h' tests bench |
       grep -v '^tests/support/WaitFor.h:')
if [ -n "$hits" ]; then
    echo "QTest checks do not fail a GoogleTest test; use ASSERT_*/EXPECT_* or tests/support/WaitFor.h:"
    echo "$hits"
    exit 1
fi
exit 0
