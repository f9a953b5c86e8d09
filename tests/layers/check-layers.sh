#!/usr/bin/env bash
# check-includes.sh QT_INCLUDE_DIR SOURCE_DIR: the layers that need no widget include none of Qt's GUI
# headers, and of ours only those of their own layer and the ones below. The libraries' links catch
# a GUI symbol; this catches a GUI header that is used only for its inline parts, or reached through
# Qt's shared include folder ("QtWidgets/QWidget").
set -uo pipefail
qt=$1 root=$2
failed=0

# check FOLDER ALLOWED...: every include of the folder's files, against the folders it may include from.
check() {
    local folder=$1
    shift
    local file line header module name allowed ok
    for file in "$root/$folder"/*.h "$root/$folder"/*.cpp; do
        [ -e "$file" ] || continue
        while IFS= read -r line; do
            if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
                header=${BASH_REMATCH[1]}
                module="" name=$header
                if [[ $header == */* ]]; then
                    module=${header%%/*} name=${header#*/}
                fi
                for gui in QtGui QtWidgets QtPrintSupport; do
                    if [[ $module == "$gui" ]] || { [ -z "$module" ] && [ -e "$qt/$gui/$name" ] && [ ! -e "$qt/QtCore/$name" ]; }; then
                        echo "$folder/${file##*/}: <$header> belongs to $gui"
                        failed=1
                    fi
                done
            elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
                header=${BASH_REMATCH[1]}
                ok=0
                for allowed in "$@"; do
                    [[ $header == "$allowed"/* ]] && ok=1
                done
                if [ "$ok" -eq 0 ]; then
                    echo "$folder/${file##*/}: \"$header\" is not in its layer or one below"
                    failed=1
                fi
            fi
        done <"$file"
    done
}

[ -d "$qt/QtCore" ] || { echo "no QtCore headers under $qt"; exit 1; }
check pageformat pageformat
check markup pageformat markup
exit "$failed"
