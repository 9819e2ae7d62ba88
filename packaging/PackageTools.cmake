# Read by cpack before it makes the package. Without dpkg-shlibdeps, cpack would
# make a package that depends on the fonts alone and leaves Qt and the C++
# library out; installed on a machine without them, the program would not
# start. Such a package is refused here, before anything is made, and so is one
# without the file utility, which cpack needs to find the programs to look at.
set(missing_packages "")
foreach(tool_and_package "file;file" "dpkg-shlibdeps;dpkg-dev")
    list(GET tool_and_package 0 tool)
    list(GET tool_and_package 1 package)
    find_program(quelvana_${package}_tool ${tool})
    if(NOT quelvana_${package}_tool)
        list(APPEND missing_packages ${package})
    endif()
endforeach()
if(missing_packages)
    list(JOIN missing_packages " " missing_packages)
    message(FATAL_ERROR
        "The Debian package cannot be made here: it would not name the libraries the program "
        "needs, which cpack finds with file and dpkg-shlibdeps. These Debian packages bring them "
        "and are missing: ${missing_packages}. Install them and run cpack again:\n"
        "  sudo apt-get install --no-install-recommends ${missing_packages}")
endif()
