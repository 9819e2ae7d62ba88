#!/usr/bin/env bash
# Every C++ test under tests/ runs under GoogleTest, where a QtTest assertion
# that fails returns from the test without failing it: a wait that never came
# true passes unseen, and the checks after it are skipped. This finds any that
# came back, and names the file and line of each.
#
# Usage: NoQtTestAssertionsTest.sh TESTS_FOLDER
set -uo pipefail

found=$(grep -rnwE --include='*.cpp' --include='*.h' \
    -e '(QCOMPARE|QVERIFY|QTRY_)[A-Z0-9_]*' -e 'QFAIL|QEXPECT_FAIL|QSKIP|QTEST' "$1")
status=$?
if [ "$status" -gt 1 ]; then
    echo "the sources in $1 could not be searched"
    exit 1
fi
if [ "$status" -eq 0 ]; then
    echo "QtTest assertions in GoogleTest sources; wait with EXPECT_EVENTUALLY_EQ or"
    echo "ASSERT_EVENTUALLY_EQ (tests/forms/Eventually.h), check with GoogleTest's own:"
    echo "$found"
    exit 1
fi
