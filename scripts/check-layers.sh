#!/usr/bin/env bash
# Fails when a file of the program includes a folder above its own. The order
# (lowest first) is the one the build links in:
#   framework < core < store < attachments < projectwindow
#   < search, output, admin, settings, updates (siblings, none above another,
#     and none of them reaches into projectwindow/) < app
# framework/ holds a part without Widgets and a widgets part (Anchors, Dialogs,
# ListBox, PrintBlocks, SharedWindow, SpellCheck); the part without Widgets includes neither the widgets part nor Qt
# Widgets. associator/ sees framework/ only.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT" || exit 2

widgets_part="Anchors|Dialogs|ListBox|PrintBlocks|SharedWindow|SpellCheck"
allowed() {
    case "$1" in
        framework) echo "framework" ;;
        core) echo "framework core" ;;
        store) echo "framework core store" ;;
        attachments) echo "framework core store attachments" ;;
        projectwindow) echo "framework core store attachments projectwindow" ;;
        search|output|admin|settings|updates) echo "framework core store attachments $1" ;;
        associator) echo "framework associator" ;;
        app) echo "framework core store attachments projectwindow search output admin settings updates app" ;;
    esac
}

failures=0
for dir in framework core store attachments projectwindow search output admin settings updates associator app; do
    [ -d "$dir" ] || continue
    ok=" $(allowed "$dir") "
    while IFS= read -r -d '' file; do
        case "$file" in framework/fuzz/*) continue ;; esac
        base_file=0
        if [ "$dir" = framework ] && ! basename "$file" | grep -qE "^($widgets_part)\.(h|cpp)$"; then
            base_file=1
        fi
        while IFS=: read -r line text; do
            target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$text")
            if [[ "$ok" != *" $target "* ]]; then
                echo "$file:$line: $dir/ must not include $target/: $text"
                failures=$((failures + 1))
            elif [ $base_file = 1 ] && grep -qE "framework/($widgets_part)\.h" <<<"$text"; then
                echo "$file:$line: the framework part without Widgets must not include its widgets part: $text"
                failures=$((failures + 1))
            fi
        done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "$file")
        if [ $base_file = 1 ]; then
            while IFS=: read -r line text; do
                echo "$file:$line: the framework part without Widgets must not use Qt Widgets: $text"
                failures=$((failures + 1))
            done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(QtWidgets/|QtPrintSupport/|QWidget>|QApplication>|QDialog>|QPrinter>)' "$file")
        fi
    done < <(find "$dir" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done

if [ $failures -gt 0 ]; then
    echo "check-layers: $failures include(s) against the layer order"
    exit 1
fi
echo "check-layers: every include follows the layer order"
