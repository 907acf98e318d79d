# Lays out the program folder DEST from the source tree SRC:
# copies the data files, joins the English texts and the database schema.
# EXTRA (a comma-separated list, may be empty) names more folders laid out as
# data/ is (lang/en/*.ini, schema/*.sql, template.sheets, reports, ...), whose
# files join the program's own: the tests' program folder takes the data of
# the families only the tests register.
string(REPLACE "," ";" extras "${EXTRA}")
file(GLOB_RECURSE data RELATIVE ${SRC}/data ${SRC}/data/*)
foreach(f IN LISTS data)
  if(f MATCHES "^(lang|schema|reports/analyzer)/" OR f STREQUAL "network.sql")
    continue()
  endif()
  get_filename_component(dir ${DEST}/${f} DIRECTORY)
  file(COPY ${SRC}/data/${f} DESTINATION ${dir})
endforeach()
# The README, which `kv41700 -h` names, goes with the program, and with it
# the documents it links to.
file(COPY ${SRC}/README.md DESTINATION ${DEST})
file(GLOB docs ${SRC}/docs/*.md)
file(COPY ${docs} DESTINATION ${DEST}/docs)
foreach(x IN LISTS extras)
  file(GLOB_RECURSE more RELATIVE ${x} ${x}/*)
  foreach(f IN LISTS more)
    if(f MATCHES "^(lang|schema)/" OR f STREQUAL "template.sheets")
      continue()
    endif()
    get_filename_component(dir ${DEST}/${f} DIRECTORY)
    file(COPY ${x}/${f} DESTINATION ${dir})
  endforeach()
  # The log sheets of the workbook template follow the program's own.
  if(EXISTS ${x}/template.sheets)
    file(READ ${x}/template.sheets sheets)
    file(APPEND ${DEST}/template.sheets "\n${sheets}")
  endif()
endforeach()

# The analyzers' measurement-log reports: one layout per group, made into one
# per sub type (qma260ml.rpt .. qma292ml.rpt) with the halogen's heading.
set(halogens "{ItemStrings.ClConcent}" "{ItemStrings.BrConcent}" "{ItemStrings.IConcent}")
file(GLOB groups ${SRC}/data/reports/analyzer/qma2?ml.rpt)
foreach(g IN LISTS groups)
  get_filename_component(name ${g} NAME)
  string(SUBSTRING ${name} 0 5 stem)
  file(READ ${g} layout)
  foreach(sub RANGE 2)
    list(GET halogens ${sub} heading)
    string(REPLACE "@HALOGEN@" "${heading}" body "${layout}")
    file(WRITE ${DEST}/reports/${stem}${sub}ml.rpt.new "${body}")
    file(COPY_FILE ${DEST}/reports/${stem}${sub}ml.rpt.new ${DEST}/reports/${stem}${sub}ml.rpt ONLY_IF_DIFFERENT)
    file(REMOVE ${DEST}/reports/${stem}${sub}ml.rpt.new)
  endforeach()
endforeach()

# The analyzers' log reports of the log viewer: one layout per group and kind
# (qma26log.rpt, qma26logIL.rpt, ...) made into one per sub type (QMA260.rpt,
# QMA260IL.rpt, ...), @HALOGEN@ and @SETPOINT@ becoming the headings of the
# sub type's halogen and its setpoint.
set(setpoints "{ItemStrings.ChlorSetP}" "{ItemStrings.BrSetP}" "{ItemStrings.ISetP}")
file(GLOB logs ${SRC}/data/reports/analyzer/qma2?log*.rpt)
foreach(g IN LISTS logs)
  get_filename_component(name ${g} NAME_WE)
  string(SUBSTRING ${name} 0 5 stem)
  string(TOUPPER ${stem} stem)
  string(SUBSTRING ${name} 8 -1 twin)
  file(READ ${g} layout)
  foreach(sub RANGE 2)
    list(GET halogens ${sub} heading)
    list(GET setpoints ${sub} setpoint)
    string(REPLACE "@HALOGEN@" "${heading}" body "${layout}")
    string(REPLACE "@SETPOINT@" "${setpoint}" body "${body}")
    set(out ${DEST}/reports/${stem}${sub}${twin}.rpt)
    file(WRITE ${out}.new "${body}")
    file(COPY_FILE ${out}.new ${out} ONLY_IF_DIFFERENT)
    file(REMOVE ${out}.new)
  endforeach()
endforeach()

file(GLOB texts ${SRC}/data/lang/en/*.ini)
list(SORT texts)
foreach(x IN LISTS extras)
  file(GLOB more ${x}/lang/en/*.ini)
  list(SORT more)
  list(APPEND texts ${more})
endforeach()
# A valid language file carries [Control] Value=77.
set(out "[Control]\nValue=77\n\n[Engl]\n")
foreach(t IN LISTS texts)
  file(READ ${t} body)
  string(APPEND out "${body}\n")
endforeach()
file(WRITE ${DEST}/41700en.ini.new "${out}")
file(COPY_FILE ${DEST}/41700en.ini.new ${DEST}/41700en.ini ONLY_IF_DIFFERENT)
file(REMOVE ${DEST}/41700en.ini.new)

file(READ ${SRC}/data/network.sql schema)
file(GLOB parts ${SRC}/data/schema/*.sql)
list(SORT parts)
foreach(x IN LISTS extras)
  file(GLOB more ${x}/schema/*.sql)
  list(SORT more)
  list(APPEND parts ${more})
endforeach()
foreach(p IN LISTS parts)
  file(READ ${p} body)
  string(APPEND schema "\n${body}")
endforeach()
file(WRITE ${DEST}/network.sql "${schema}")

# The product ini starts with the English slot of Language.ini; the program
# keeps it up to date afterwards, so an existing one is never replaced.
if(NOT EXISTS ${DEST}/kv41700.ini)
  file(WRITE ${DEST}/kv41700.ini "[General]\nDictionary=1\n")
endif()
