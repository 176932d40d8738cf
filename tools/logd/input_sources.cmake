# The pieces of logd that take outside input and need neither SQLite nor the
# daemon's threads: the framer, the store's columns of a record, the record's
# named fields, severity and rendering, and the configuration parser. logd_input
# is built from them; the fuzz build compiles them again with its instrumentation.
set(LOGD_INPUT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/framer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_columns.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_fields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render.cpp)
