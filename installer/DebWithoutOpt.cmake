# Run by CPack after it has written the .deb: takes the entry of /opt itself out of the package's
# files, so that the package owns only its own folder under /opt (dpkg would otherwise remove /opt
# with the package when it is empty). /opt itself is the system's: base-files makes it.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    set(work "${deb}.parts")
    file(REMOVE_RECURSE "${work}")
    file(MAKE_DIRECTORY "${work}")
    execute_process(COMMAND ar x "${deb}" WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND gzip -d data.tar.gz WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND tar --delete --no-recursion -f data.tar ./opt/
                    WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND gzip -9n data.tar WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE "${deb}")
    # The members in the order dpkg requires.
    execute_process(COMMAND ar rcD "${deb}" debian-binary control.tar.gz data.tar.gz
                    WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${work}")
endforeach()
