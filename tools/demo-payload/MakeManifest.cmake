# Writes the version manifest "verinfo.ini" and the file list "resinfo.ini" of the
# demonstration product from a table of rows, taking each file's time and size
# from the folder that holds the product's files.
#   cmake -DFOLDER=<files> -DVERSION=5.10 -DBUILD=158 -DRATE_DATE=04.03.2026
#         -DROWS=<table file> -DMANIFEST=<verinfo.ini> -DFILE_LIST=<resinfo.ini> -P MakeManifest.cmake
# A row: section;InstallPath;FName;ReadOnly;listed. "-" leaves the key out;
# listed "no" keeps the file out of the file list.
set(manifest "[VersionData]\r\nVersion=${VERSION}\r\nBuild=${BUILD}\r\nRateDate=${RATE_DATE}\r\n")
set(list "")
# Backslashes and semicolons would act as list syntax: hide them while splitting.
file(READ "${ROWS}" table)
string(REPLACE "\\" "@BS@" table "${table}")
string(REPLACE ";" "|" table "${table}")
string(REGEX MATCHALL "[^\r\n]+" rows "${table}")
foreach(row IN LISTS rows)
  if(row MATCHES "^#")
    continue()
  endif()
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 name)
  list(GET fields 1 install_path)
  list(GET fields 2 fname)
  list(GET fields 3 read_only)
  list(GET fields 4 listed)
  string(REPLACE "@BS@" "\\" install_path "${install_path}")
  file(TIMESTAMP "${FOLDER}/${name}" stamp "%d.%m.%Y %H:%M:%S")
  file(SIZE "${FOLDER}/${name}" size)
  string(APPEND manifest "[${name}]\r\nDateTime=${stamp}\r\nFSize=${size}\r\n")
  if(NOT install_path STREQUAL "-")
    string(APPEND manifest "InstallPath=${install_path}\r\n")
  endif()
  if(NOT fname STREQUAL "-")
    string(APPEND manifest "FName=${fname}\r\n")
  endif()
  if(NOT read_only STREQUAL "-")
    string(APPEND manifest "ReadOnly=${read_only}\r\n")
  endif()
  if(listed STREQUAL "yes")
    string(APPEND list "${name}\r\n")
  endif()
endforeach()
file(WRITE "${MANIFEST}" "${manifest}")
file(WRITE "${FILE_LIST}" "${list}")
