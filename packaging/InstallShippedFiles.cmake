# Installs the shipped data files; install(SCRIPT) runs this with
# shipped_dir and shipped_files set. A prefix such as ~/.local puts them in the
# installing user's own word-list folder: there only the missing ones are
# installed, just as the first start would copy them, and the learner's own
# files are never replaced.
set(destination "${CMAKE_INSTALL_PREFIX}/${shipped_dir}")
if("$ENV{XDG_DATA_HOME}" MATCHES "^/")
    set(learner_folder "$ENV{XDG_DATA_HOME}/quelvana")
elseif(DEFINED ENV{HOME})
    set(learner_folder "$ENV{HOME}/.local/share/quelvana")
endif()

set(files ${shipped_files})
if(DEFINED learner_folder AND IS_DIRECTORY "$ENV{DESTDIR}${destination}")
    file(REAL_PATH "$ENV{DESTDIR}${destination}" real_destination)
    file(REAL_PATH "${learner_folder}" real_learner_folder)
    if(real_destination STREQUAL real_learner_folder)
        foreach(file IN LISTS shipped_files)
            cmake_path(GET file FILENAME name)
            if(EXISTS "${real_destination}/${name}")
                list(REMOVE_ITEM files ${file})
                message(STATUS "Kept: ${real_destination}/${name}, a file of your own word-list folder")
            endif()
        endforeach()
    endif()
endif()
if(files)
    file(INSTALL ${files} DESTINATION "${destination}")
endif()
