# Installs the menu entry; install(SCRIPT) runs this with menu_entry (its
# template), menu_entry_dir, command_dir and work_dir set. The prefix is known
# only now: cmake --install --prefix chooses it after the build.
#
# The entry names the command alone where the system's own PATH has it; in any
# other prefix it names the command's full path, since ~/.local/bin is on PATH
# only from the next login on, and /opt/... never.
cmake_path(ABSOLUTE_PATH command_dir BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
           OUTPUT_VARIABLE full_command_dir)
string(REGEX REPLACE "/+$" "" full_command_dir "${full_command_dir}")
if(full_command_dir STREQUAL "/usr/bin")
    set(QUELVANA_EXEC quelvana)
else()
    set(QUELVANA_EXEC "${full_command_dir}/quelvana")
    if(QUELVANA_EXEC MATCHES "[\n\r]")
        message(FATAL_ERROR "The menu entry cannot name a command whose path holds a line break: ${QUELVANA_EXEC}")
    endif()
    # A path with a character that the entry's command line reserves goes in
    # double quotes, in which four characters take a backslash; the value's
    # own escapes then double every backslash, and a percent sign is doubled.
    if(QUELVANA_EXEC MATCHES "[^A-Za-z0-9_./+,:@=-]")
        string(REPLACE "\\" "\\\\" QUELVANA_EXEC "${QUELVANA_EXEC}")
        string(REPLACE "\"" "\\\"" QUELVANA_EXEC "${QUELVANA_EXEC}")
        string(REPLACE "`" "\\`" QUELVANA_EXEC "${QUELVANA_EXEC}")
        string(REPLACE "$" "\\$" QUELVANA_EXEC "${QUELVANA_EXEC}")
        string(REPLACE "\\" "\\\\" QUELVANA_EXEC "\"${QUELVANA_EXEC}\"")
        string(REPLACE "%" "%%" QUELVANA_EXEC "${QUELVANA_EXEC}")
    endif()
endif()

# One configured entry for each prefix, so that two installs at once (a package
# build beside an install) never write the same file.
string(MD5 prefix_key "${CMAKE_INSTALL_PREFIX}")
cmake_path(GET menu_entry STEM LAST_ONLY entry_name)
set(configured "${work_dir}/${prefix_key}/${entry_name}")
configure_file("${menu_entry}" "${configured}" @ONLY)
file(INSTALL "${configured}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${menu_entry_dir}")
