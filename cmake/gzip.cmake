# Compresses IN into OUT with GZIP at the highest level, leaving out the
# file's name and time stamp so that the same text gives the same bytes, and
# readable by all (0644) whatever the umask:
#   cmake -DGZIP=gzip -DIN=file -DOUT=file.gz -P gzip.cmake
execute_process(COMMAND "${GZIP}" -9 -n -c "${IN}"
  OUTPUT_FILE "${OUT}.tmp"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUT}.tmp")
  message(FATAL_ERROR "gzip of ${IN} failed: ${status}")
endif()
file(CHMOD "${OUT}.tmp" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(RENAME "${OUT}.tmp" "${OUT}")
