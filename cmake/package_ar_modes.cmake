# Run by CPack on the finished package: the members of the .deb's outer ar archive (debian-binary,
# control.tar.*, data.tar.*) get mode 644, as dpkg-deb gives them. CPack takes their modes from
# the files it wrote, which the packer's umask cuts down, and so would make the package's bytes
# depend on who packed it.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(SIZE "${package}" total)
  # "!<arch>\n", then each member: a 60-byte header (the mode is 8 bytes at offset 40, in octal,
  # padded with spaces; the size 10 bytes at offset 48) and the data, padded to an even length.
  set(offset 8)
  while(offset LESS total)
    math(EXPR size_at "${offset} + 48")
    file(READ "${package}" size LIMIT 10 OFFSET ${size_at})
    string(STRIP "${size}" size)
    if(NOT size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no ar member header at byte ${offset}")
    endif()
    math(EXPR mode_at "${offset} + 40")
    execute_process(COMMAND printf "100644  "
      COMMAND dd "of=${package}" bs=1 seek=${mode_at} conv=notrunc status=none
      RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${package}: could not set the mode of the ar member at byte ${offset}")
    endif()
    math(EXPR offset "${offset} + 60 + ${size} + ${size} % 2")
  endwhile()
endforeach()
