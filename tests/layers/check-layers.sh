#!/usr/bin/env bash
# check-layers.sh QT_INCLUDE_DIR SOURCE_DIR: every layer uses only itself and the layers below it.
# Each file of a layer's folder includes headers of those folders alone, a generated ui_*.h only of a
# form in one of them, and headers only of the Qt modules they bring in; each custom widget of a form
# comes from one of them; the folder's library links only their libraries and Qt modules. The links of
# each layer's own test suite catch a call that goes up; this catches what a link cannot see: a
# header used only for its inline parts, and a dependency a folder declares but does not call yet.
set -uo pipefail
qt=$1 root=$2
failed=0

# The layers, lowest first, each with the Qt modules it brings in; a layer may use the modules of the
# layers below it as well. The platform's memo sets the text control's caret state, which only Qt's
# private headers reach (platform/typedcaret.cpp).
layers=(
    "pageformat QtCore"
    "markup"
    "platform QtGui QtWidgets QtWidgetsPrivate QtPrintSupport"
    "document"
    "wizard"
    "preview"
    "app"
)

# The browser engine's preview is a plugin over the program: it sees of it only the engine's interface
# (and the header-only reading of the process tree's memory),
# and it alone may use QtWebEngine.
plugin=preview/webengine
plugin_sees=(preview/previewengine.h preview/processtree.h)
plugin_modules=(QtWebEngineCore QtWebEngineWidgets QtOpenGL)

fail() {
    echo "$1"
    failed=1
}

# one_of WORD LIST...: whether the word is one of the list.
one_of() {
    local word=$1 item
    shift
    for item in "$@"; do
        [[ $item == "$word" ]] && return 0
    done
    return 1
}

# The folder whose form the generated header ui_NAME.h comes from, or nothing.
form_folder() {
    local layer form
    for layer in "${layers[@]}"; do
        layer=${layer%% *}
        form=$(find "$root/$layer" -name "${1#ui_}" -print -quit)
        [ -n "$form" ] && echo "$layer" && return
    done
}

# check_header WHERE HEADER: a header named in quotes, in a form or by a file of the folder.
check_header() {
    local where=$1 header=$2 from
    if [ -n "${in_plugin:-}" ]; then
        [[ $header == "$plugin"/* || $header == *.moc || $header == moc_*.cpp ]] && return
        one_of "$header" "${plugin_sees[@]}" && return
        fail "$where: \"$header\" is not the engine's interface"
        return
    fi
    if [[ $header == */* ]]; then
        one_of "${header%%/*}" "${folders[@]}" && return
        fail "$where: \"$header\" is not in its layer or one below"
    elif [[ $header == *.moc || $header == moc_*.cpp ]]; then
        return # moc's code for the file's own classes
    elif [[ $header == ui_*.h ]]; then
        from=$(form_folder "${header%.h}.ui")
        if [ -z "$from" ]; then
            fail "$where: \"$header\" is the form of no layer"
        elif ! one_of "$from" "${folders[@]}"; then
            fail "$where: \"$header\" is the form of $from/, not of its layer or one below"
        fi
    else
        fail "$where: \"$header\" names no layer's folder"
    fi
}

# check_qt WHERE HEADER: a header named in angle brackets; those of Qt only from the allowed modules.
check_qt() {
    local where=$1 header=$2 found=() dir
    if [[ $header == */* ]]; then
        [ -d "$qt/${header%%/*}" ] && found=("${header%%/*}")
    else
        for dir in "$qt"/Qt*/; do
            dir=${dir%/}
            [ -e "$dir/$header" ] && found+=("${dir##*/}")
        done
    fi
    [ ${#found[@]} -eq 0 ] && return # not Qt's
    for dir in "${found[@]}"; do
        one_of "$dir" "${modules[@]}" && return
    done
    fail "$where: <$header> belongs to ${found[*]}, which its layer does not use"
}

# check_folder FOLDER: its files, its forms and its library's links, against folders and modules.
check_folder() {
    local folder=$1 file where line item skip=$root/$plugin
    # The plugin's folder is a layer of its own, checked on its own.
    [ "$folder" = "$plugin" ] && skip=/nowhere
    while IFS= read -r -d '' file; do
        where=${file#"$root"/}
        while IFS= read -r line; do
            if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
                check_qt "$where" "${BASH_REMATCH[1]}"
            elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
                check_header "$where" "${BASH_REMATCH[1]}"
            fi
        done <"$file"
    done < <(find "$root/$folder" -path "$skip" -prune -o \( -name '*.h' -o -name '*.cpp' \) -print0)

    # A form's custom widgets and extra includes go into its generated header, in quotes or, when
    # global, in angle brackets.
    while IFS= read -r -d '' file; do
        where=${file#"$root"/}
        while IFS= read -r item; do
            if [[ $item =~ global ]]; then
                check_qt "$where" "$(sed -e 's/<[^>]*>//g' <<<"$item")"
            else
                check_header "$where" "$(sed -e 's/<[^>]*>//g' <<<"$item")"
            fi
        done < <(grep -o -e '<header[^>]*>[^<]*</header>' -e '<include[^>]*>[^<]*</include>' "$file")
    done < <(find "$root/$folder" -path "$skip" -prune -o -name '*.ui' -print0)

    # The libraries and Qt modules the folder's CMakeLists.txt links its library to.
    file=$root/$folder/CMakeLists.txt
    [ -e "$file" ] || return
    for item in $(sed 's/#.*//' "$file" | tr '\n' ' ' \
        | grep -o -e 'corvane_library([^)]*)' -e 'target_link_libraries([^)]*)' \
        | sed -e 's/^[a-z_]*(//' -e 's/)$//' -e 's/^[^ ]*//'); do
        if [[ $item == corvane_* ]]; then
            one_of "${item#corvane_}" "${folders[@]}" \
                || fail "$folder/CMakeLists.txt: links $item, not a layer below"
        elif [[ $item == Qt6::* ]]; then
            one_of "Qt${item#Qt6::}" "${modules[@]}" \
                || fail "$folder/CMakeLists.txt: links $item, which its layer does not use"
        fi
    done
}

[ -d "$qt/QtCore" ] || { echo "no QtCore headers under $qt"; exit 1; }
folders=() modules=()
for layer in "${layers[@]}"; do
    read -r -a words <<<"$layer"
    folders+=("${words[0]}")
    modules+=("${words[@]:1}")
    [ -d "$root/${words[0]}" ] || fail "no folder $root/${words[0]}"
    check_folder "${words[0]}"
done
in_plugin=1
modules+=("${plugin_modules[@]}")
check_folder "$plugin"
exit "$failed"
