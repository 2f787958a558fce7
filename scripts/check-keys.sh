#!/usr/bin/env bash
# Fails when product code spells a run-time dictionary key as a literal
# instead of using its constant from the dictionary's keys header
# (*Keys.h): a misspelt literal compiles and silently reads a default.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT" || exit 2
dirs=()
for d in framework core store attachments projectwindow search output admin settings updates app; do
    [ -d "$d" ] && dirs+=("$d")
done
names=$(grep -hoE 'inline const QString [A-Za-z0-9_]+ = QStringLiteral\("[A-Za-z0-9_]+"\)' \
            $(find "${dirs[@]}" -name '*Keys.h') 2>/dev/null |
        sed -E 's/.*QStringLiteral\("([A-Za-z0-9_]+)"\)/\1/' | sort -u | paste -sd'|')
if [ -z "$names" ]; then
    echo "check-keys: no keys headers found"
    exit 1
fi
hits=$(grep -rnE "(Lookup|SetValue|Value|HasKey|Remove)\((QStringLiteral|QLatin1String|u)\(?\"($names)\"" \
           --include='*.cpp' --include='*.h' "${dirs[@]}" | grep -vE '^[^:]*Keys\.h:')
if [ -n "$hits" ]; then
    echo "$hits"
    echo "check-keys: dictionary keys spelt as literals; use the constants of the keys headers"
    exit 1
fi
echo "check-keys: every dictionary key comes from its keys header"
