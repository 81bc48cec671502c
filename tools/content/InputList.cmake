# Lists the files the content tool reads, for the rule that runs it.
#
# ninja re-runs a rule only for an input newer than its output, so a file that arrives
# with an old time (moved or unpacked) or that goes away would leave the data as it was:
# the list is kept in a file that is rewritten only when the listing differs, and the
# rule depends on that file as well.
function(orv_content_input_list out_var list_file)
    file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${ARGN})
    list(SORT inputs)
    string(REPLACE ";" "\n" listing "${inputs}")
    # CONFIGURE leaves the file and its time alone when the text is the same.
    file(CONFIGURE OUTPUT ${list_file} CONTENT "${listing}\n" @ONLY)
    set(${out_var} ${inputs} ${list_file} PARENT_SCOPE)
endfunction()
