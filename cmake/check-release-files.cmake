# Fails unless every file that shows the version shows the project's:
#   cmake -DVERSION=x.y.z -DBINARY=gvl2db -DMANPAGE_SOURCE=docs/gvl2db.1.in
#         -DMANPAGE=build/gvl2db.1 -DCHANGELOG=CHANGELOG.md -P check-release-files.cmake
set(failures "")

execute_process(COMMAND "${BINARY}" --version OUTPUT_VARIABLE version_line RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT version_line STREQUAL "gvl2db ${VERSION}\n")
  string(APPEND failures "gvl2db --version printed \"${version_line}\" (status ${status}), not \"gvl2db ${VERSION}\"\n")
endif()

# The page's source holds the placeholder on its title line only; the built
# page is the source with it filled in, every other byte unchanged.
file(READ "${MANPAGE_SOURCE}" source)
file(READ "${MANPAGE}" built)
string(REGEX MATCH "(^|\n)\\.TH [^\n]*\"gvl2db @PROJECT_VERSION@\"" title "${source}")
if(title STREQUAL "")
  string(APPEND failures "${MANPAGE_SOURCE}: its .TH line does not name \"gvl2db @PROJECT_VERSION@\"\n")
endif()
string(REPLACE "@PROJECT_VERSION@" "${VERSION}" expected "${source}")
if(NOT built STREQUAL expected)
  string(APPEND failures "${MANPAGE} is not ${MANPAGE_SOURCE} with the version ${VERSION} filled in\n")
endif()

# A release has its section in the changelog: "## [x.y.z] - YYYY-MM-DD".
file(READ "${CHANGELOG}" changelog)
string(REPLACE "." "\\." version_pattern "${VERSION}")
if(NOT changelog MATCHES "\n## \\[${version_pattern}\\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\n")
  string(APPEND failures "${CHANGELOG} has no section \"## [${VERSION}] - YYYY-MM-DD\"\n")
endif()
if(NOT changelog MATCHES "\n## \\[Unreleased\\]\n")
  string(APPEND failures "${CHANGELOG} has no section \"## [Unreleased]\"\n")
endif()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
