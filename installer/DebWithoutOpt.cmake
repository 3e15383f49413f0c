# Run by CPack after it has written the .deb: takes the entry of /opt itself out of the package's
# files, so that the package owns only its own folder under /opt (dpkg would otherwise remove /opt
# with the package when it is empty). /opt itself is the system's: base-files makes it.
# The data archive is unpacked and packed again in its own order without that one entry.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    set(work "${deb}.parts")
    file(REMOVE_RECURSE "${work}")
    file(MAKE_DIRECTORY "${work}/root")
    execute_process(COMMAND ar x "${deb}" WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND gzip -d data.tar.gz WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND tar -xpf data.tar -C root WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND tar -tf data.tar --quoting-style=literal OUTPUT_FILE "${work}/entries"
                    WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND grep -vxF ./opt/ entries OUTPUT_FILE "${work}/kept"
                    WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE "${work}/data.tar")
    execute_process(COMMAND tar -cf data.tar --format=gnu --no-recursion --owner=root:0 --group=root:0
                            -C root --verbatim-files-from -T "${work}/kept"
                    WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND gzip -9n data.tar WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE "${deb}")
    # The members in the order dpkg requires.
    execute_process(COMMAND ar rcD "${deb}" debian-binary control.tar.gz data.tar.gz
                    WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${work}")
endforeach()
