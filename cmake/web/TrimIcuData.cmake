# cmake -DICUPKG=... -DIN=icudt-full.dat -DOUT=icudt.dat -P TrimIcuData.cmake
# ICU's whole data archive is 31 MB; the game reads collation (root and the languages it names) and
# the normalisation data, so the page packs only those (about 2.4 MB).
set(keep "^(coll/(root|en|ar|he|hi|zh|ucadata|res_index|pool)\\.(res|icu)|(root|en|pool|res_index)\\.res|(cnvalias|uemoji|ulayout|uts46|nfkc|nfkc_cf)\\.(icu|nrm))$")
get_filename_component(out_dir ${OUT} DIRECTORY)
set(work ${out_dir}/icu-trim)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
# icupkg takes the package's name from the file's, which must be the prefix of the archive's items:
# icudt72l/ in the archive the source ships, icudt/ in one built from the data's sources.
foreach(name icudt72l icudt)
    configure_file(${IN} ${work}/${name}.dat COPYONLY)
    execute_process(COMMAND ${ICUPKG} -l ${name}.dat WORKING_DIRECTORY ${work} OUTPUT_VARIABLE items
                    ERROR_QUIET RESULT_VARIABLE rc)
    if(rc EQUAL 0)
        set(package ${name})
        break()
    endif()
    file(REMOVE ${work}/${name}.dat)
endforeach()
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "icupkg -l ${IN} failed")
endif()
string(REPLACE "\n" ";" items "${items}")
set(drop "")
foreach(item ${items})
    if(item AND NOT item MATCHES "${keep}")
        string(APPEND drop "${item}\n")
    endif()
endforeach()
file(WRITE ${work}/drop.txt "${drop}")
# icupkg names the items after the output file, and ICU finds an item only under its own package's
# name (icudt72l/uemoji.icu): the trimmed archive keeps that name, in a folder of its own.
file(MAKE_DIRECTORY ${work}/out)
execute_process(COMMAND ${ICUPKG} -r drop.txt ${package}.dat out/icudt72l.dat WORKING_DIRECTORY ${work} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "icupkg -r failed on ${IN}")
endif()
file(RENAME ${work}/out/icudt72l.dat ${OUT})
file(REMOVE_RECURSE ${work})
