# Merges the modules' message files into the one set per language that the
# application reads. Run as a script:
#   cmake -DSOURCE_ROOT=<src/> -DOUTPUT_DIR=<dir> -DLANGUAGES=<en,fr,...>
#         [-DTEXT_PROPERTIES_DIR=<dir> -DTEXT_PROPERTIES_LANGUAGE=<lang>] -P merge_messages.cmake
# For each language it reads every <SOURCE_ROOT>/**/i18n/messages_<lang>.json
# (in path order) and writes <OUTPUT_DIR>/messages_<lang>.json: one object with
# the members of them all. A file that is not a JSON object, or a key that two
# modules define, stops the build with both places named.
#
# With TEXT_PROPERTIES_DIR it also writes the message set's properties
# (l10n/l10n.h): one read-only QString property per plain text of
# TEXT_PROPERTIES_LANGUAGE, in three files of that folder that the set's
# sources include, one line each: message_text_properties.inc (in the class:
# the properties and their accessors), message_text_keys.inc (the keys, in
# property order) and message_text_accessors.inc (the accessors' bodies). moc
# reads the class with its properties, so a set costs nothing to build at run
# time. A file is rewritten only when the keys change, so a changed text
# recompiles nothing.

cmake_minimum_required(VERSION 3.25)

foreach(_required SOURCE_ROOT OUTPUT_DIR LANGUAGES)
  if(NOT DEFINED ${_required})
    message(FATAL_ERROR "merge_messages.cmake: ${_required} is not set")
  endif()
endforeach()
string(REPLACE "," ";" _languages "${LANGUAGES}")

# A text as a JSON string literal.
function(tav_json_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# Names the message set has already: a text cannot be a property of that name.
set(_tav_reserved_text_names objectName localeName format plural value messages destroyed deleteLater
    objectNameChanged)
set(_tav_text_properties "")
set(_tav_text_accessors "")
set(_tav_text_definitions "")
set(_tav_text_keys "")
set(_tav_text_count 0)

function(tav_add_text_property key place)
  if(NOT key MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "The message key \"${key}\" in ${place} is not a name that QML can read as a property "
                        "(letters, digits and _, not first a digit): rename it.")
  endif()
  if(key IN_LIST _tav_reserved_text_names)
    message(FATAL_ERROR "The message key \"${key}\" in ${place} is a name the message set has already "
                        "(${_tav_reserved_text_names}): rename it.")
  endif()
  set(_i ${_tav_text_count})
  string(APPEND _tav_text_properties "Q_PROPERTY(QString ${key} READ messageText${_i} CONSTANT FINAL)\n")
  string(APPEND _tav_text_accessors "QString messageText${_i}() const;\n")
  string(APPEND _tav_text_definitions "QString MessageSet::messageText${_i}() const { return textAt(${_i}); }\n")
  string(APPEND _tav_text_keys "u\"${key}\",\n")
  math(EXPR _tav_text_count "${_tav_text_count} + 1")
  foreach(_var _tav_text_properties _tav_text_accessors _tav_text_definitions _tav_text_keys _tav_text_count)
    set(${_var} "${${_var}}" PARENT_SCOPE)
  endforeach()
endfunction()

# Writes `content` to `file` unless the file holds it already, so that what
# includes it is not rebuilt for nothing.
function(tav_write_if_changed file content)
  file(WRITE "${file}.new" "${content}")
  file(COPY_FILE "${file}.new" "${file}" ONLY_IF_DIFFERENT)
  file(REMOVE "${file}.new")
endfunction()

function(tav_write_text_properties dir)
  set(_origin "// Written by cmake/merge_messages.cmake from the messages of \"${TEXT_PROPERTIES_LANGUAGE}\" (${_tav_text_count} plain texts): do not edit.\n")
  tav_write_if_changed("${dir}/message_text_properties.inc"
                       "${_origin}${_tav_text_properties}public:\n${_tav_text_accessors}private:\n")
  tav_write_if_changed("${dir}/message_text_keys.inc" "${_origin}${_tav_text_keys}")
  tav_write_if_changed("${dir}/message_text_accessors.inc" "${_origin}${_tav_text_definitions}")
endfunction()

function(tav_merge_language lang)
  file(GLOB_RECURSE _files LIST_DIRECTORIES false "${SOURCE_ROOT}/messages_${lang}.json")
  list(FILTER _files INCLUDE REGEX "/i18n/messages_${lang}\\.json$")
  list(SORT _files)
  set(_merged "")
  set(_count 0)
  foreach(_file IN LISTS _files)
    file(RELATIVE_PATH _place "${SOURCE_ROOT}" "${_file}")
    set(_place "src/${_place}")
    file(READ "${_file}" _content)
    string(JSON _type ERROR_VARIABLE _error TYPE "${_content}")
    if(_error OR NOT _type STREQUAL "OBJECT")
      message(FATAL_ERROR "Message file ${_place} is not a JSON object: ${_error}")
    endif()
    string(JSON _length LENGTH "${_content}")
    if(_length EQUAL 0)
      continue()
    endif()
    math(EXPR _last "${_length} - 1")
    foreach(_i RANGE ${_last})
      string(JSON _key MEMBER "${_content}" ${_i})
      if(DEFINED "_tav_owner_${_key}")
        message(FATAL_ERROR "The message key \"${_key}\" is defined twice: in ${_tav_owner_${_key}} "
                            "and in ${_place}. A key belongs to one module: keep it in the lowest module "
                            "that every user of it can see, and remove the other.")
      endif()
      set("_tav_owner_${_key}" "${_place}")
      # Each member written anew, so the set is strict JSON whatever leniency
      # (a trailing comma, a comment) the file's reading forgave.
      string(JSON _kind TYPE "${_content}" "${_key}")
      string(JSON _value GET "${_content}" "${_key}")
      if(_kind STREQUAL "STRING")
        tav_json_string(_value "${_value}")
      elseif(NOT _kind STREQUAL "OBJECT")
        message(FATAL_ERROR "The message \"${_key}\" in ${_place} is neither a text nor an object of plural forms")
      endif()
      if(_kind STREQUAL "STRING" AND lang STREQUAL "${TEXT_PROPERTIES_LANGUAGE}")
        tav_add_text_property("${_key}" "${_place}")
      endif()
      tav_json_string(_name "${_key}")
      if(NOT _merged STREQUAL "")
        string(APPEND _merged ",\n  ")
      endif()
      string(APPEND _merged "${_name}: ${_value}")
    endforeach()
    math(EXPR _count "${_count} + ${_length}")
  endforeach()
  if(_count EQUAL 0)
    message(FATAL_ERROR "No module has messages for the language \"${lang}\" (src/**/i18n/messages_${lang}.json)")
  endif()
  set(_document "{\n  ${_merged}\n}\n")
  string(JSON _check ERROR_VARIABLE _error LENGTH "${_document}")
  if(_error OR NOT _check EQUAL _count)
    message(FATAL_ERROR "The merged messages of \"${lang}\" did not come out as one object of ${_count} keys: ${_error}")
  endif()
  file(WRITE "${OUTPUT_DIR}/messages_${lang}.json" "${_document}")
  foreach(_var _tav_text_properties _tav_text_accessors _tav_text_definitions _tav_text_keys _tav_text_count)
    set(${_var} "${${_var}}" PARENT_SCOPE)
  endforeach()
endfunction()

foreach(_lang IN LISTS _languages)
  tav_merge_language("${_lang}")
endforeach()
if(DEFINED TEXT_PROPERTIES_DIR)
  if(NOT TEXT_PROPERTIES_LANGUAGE IN_LIST _languages)
    message(FATAL_ERROR "merge_messages.cmake: TEXT_PROPERTIES_LANGUAGE \"${TEXT_PROPERTIES_LANGUAGE}\" is not among ${LANGUAGES}")
  endif()
  tav_write_text_properties("${TEXT_PROPERTIES_DIR}")
endif()
