<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>main</name>
    <message>
        <location filename="../main.cpp" line="23"/>
        <source>The map of a world of region files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../main.cpp" line="26"/>
        <source>Neither read nor write the tile cache: read every region file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../main.cpp" line="29"/>
        <source>A folder of region files, or one region file.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zelm::viewer::BlockPanel</name>
    <message>
        <location filename="../blockdock.cpp" line="30"/>
        <source>Block:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="31"/>
        <source>World:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="32"/>
        <source>Record:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="43"/>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="43"/>
        <source>Little-endian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="43"/>
        <source>Big-endian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="72"/>
        <source>none selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="78"/>
        <source>%1, block %2 (column %3, row %4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="80"/>
        <source>x %1 to %2, y %3 to %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="124"/>
        <source>The bytes from offset %1 of the record</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zelm::viewer::MapWindow</name>
    <message>
        <location filename="../mapwindow.cpp" line="80"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="81"/>
        <source>Cancel Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="84"/>
        <source>Zelm Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="95"/>
        <source>x,y or region and block, e.g. 1000,-200 or 20_17 2046</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="99"/>
        <source>Go to:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="118"/>
        <source>Block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="122"/>
        <source>Legend</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="125"/>
        <source>Class</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="125"/>
        <source>Blocks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="158"/>
        <source>Cancelling the export…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="164"/>
        <source>Loading stopped: %1 of %2 regions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="174"/>
        <source>%1 — Zelm Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="192"/>
        <source>Loading %1 of %2 regions</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <location filename="../mapwindow.cpp" line="193"/>
        <source>%n region(s)</source>
        <translation>
            <numerusform>%n region</numerusform>
            <numerusform>%n regions</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../mapwindow.cpp" line="194"/>
        <source>%n region(s) (%1 from cache)</source>
        <translation>
            <numerusform>%n region (%1 from cache)</numerusform>
            <numerusform>%n regions (%1 from cache)</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="182"/>
        <source>The tile cache is cleared</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="262"/>
        <source>Clear &amp;Cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="255"/>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="256"/>
        <source>&amp;Open Folder…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="258"/>
        <source>Open &amp;Recent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="260"/>
        <source>&amp;Reload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="264"/>
        <source>&amp;Export Picture…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="266"/>
        <source>&amp;Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="269"/>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="270"/>
        <source>&amp;Copy Block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="272"/>
        <source>Copy &amp;As</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="273"/>
        <source>&amp;C Array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="274"/>
        <source>&amp;Python Bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="275"/>
        <source>&amp;Base64</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="277"/>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="278"/>
        <source>Zoom &amp;In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="280"/>
        <source>Zoom &amp;Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="282"/>
        <source>&amp;Fit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="288"/>
        <source>&amp;Go</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="289"/>
        <source>&amp;Go To…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="320"/>
        <source>Open Folder of Region Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="333"/>
        <source>Export Picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="335"/>
        <source>PNG pictures (*.png)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="343"/>
        <source>An export is being written already</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="350"/>
        <source>There is no region to export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="359"/>
        <location filename="../mapwindow.cpp" line="377"/>
        <source>Exporting %1: %2 of %3 regions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="386"/>
        <source>Export cancelled: nothing was written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="384"/>
        <source>Exported %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="391"/>
        <source>The picture could not be exported: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="459"/>
        <source>region %1   block %2 (column %3, row %4)   </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zelm::viewer::RecordService</name>
    <message>
        <location filename="../recordservice.cpp" line="19"/>
        <source>no region</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../recordservice.cpp" line="20"/>
        <source>loading…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../recordservice.cpp" line="21"/>
        <source>reading…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../recordservice.cpp" line="22"/>
        <source>missing (the file ends before this block)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../recordservice.cpp" line="23"/>
        <source>missing (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../recordservice.cpp" line="24"/>
        <source>missing (the file changed since it was drawn)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../recordservice.cpp" line="28"/>
        <source>kind %1, %2 bytes at offset %3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zelm::viewer::WorldView</name>
    <message>
        <location filename="../worldview.cpp" line="272"/>
        <source>No world is open.
Open a folder of region files (RX_RY_conv.dat) with File ▸ Open Folder… (Ctrl+O), or drop one here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../worldview.cpp" line="422"/>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
