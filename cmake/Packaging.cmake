# Installation layout and the Debian package (make package).
include(GNUInstallDirs)

install(TARGETS zarcovia zarcovia-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/share/man/zarcovia.1 ${CMAKE_BINARY_DIR}/share/man/zarcovia-cli.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/zarcovia.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/share/icons/zarcovia.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/zarcovia.INI.exemplo ${CMAKE_SOURCE_DIR}/docs/OPERATION.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The schema scripts are built into the programs; installed for reference
# (a database administrator preparing a server by hand).
install(FILES ${CMAKE_SOURCE_DIR}/src/schema/sql/schema.sql ${CMAKE_SOURCE_DIR}/src/schema/sql/companion.sql
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zarcovia/schema)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zarcovia)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ZARCOVIA")
set(CPACK_PACKAGE_CONTACT "Equipe ZARCOVIA <suporte@zarcovia.invalid>")
# The first line is the summary; CPack indents the rest.
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Retaguarda da bilhetagem eletrônica de ônibus urbanos"
    "Importa os dados dos validadores, do GPS, das programações e das guias de"
    "arrecadação num banco SQL (SQLite, PostgreSQL ou Firebird); mantém os"
    "cadastros; corrige guias; confere o vale-transporte; investiga o uso"
    "indevido de cartões; emite os relatórios operacionais, financeiros e de"
    "auditoria.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link are found by dpkg-shlibdeps; the SQL drivers,
# the window plugins and the report font are loaded at run time, so named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, libqt6sql6-ibase, libqt6sql6-mysql, qt6-qpa-plugins, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, libqt6sql6-odbc")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "postgresql-client, firebird3.0-utils, sqlite3")
set(CPACK_STRIP_FILES ON)
# Package the programs and their files only (no static libraries or headers).
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/")
include(CPack)
