<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>main</name>
    <message>
        <location filename="../main.cpp"/>
        <source>The map of a world of region files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../main.cpp"/>
        <source>Neither read nor write the tile cache: read every region file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../main.cpp"/>
        <source>A folder of region files, or one region file.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zelm::viewer::BlockPanel</name>
    <message>
        <location filename="../blockdock.cpp" line="32"/>
        <source>Block:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="33"/>
        <source>World:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="34"/>
        <source>Record:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="45"/>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="45"/>
        <source>Little-endian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="45"/>
        <source>Big-endian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="68"/>
        <source>none selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="74"/>
        <source>%1, block %2 (column %3, row %4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="76"/>
        <source>x %1 to %2, y %3 to %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="80"/>
        <source>no region</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="100"/>
        <source>missing (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="91"/>
        <source>offset %1, length %2, kind %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="129"/>
        <source>The bytes from offset %1 of the record</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zelm::viewer::MapWindow</name>
    <message>
        <location filename="../mapwindow.cpp" line="70"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="73"/>
        <source>Zelm Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="82"/>
        <source>x,y or region and block, e.g. 1000,-200 or 20_17 2046</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="86"/>
        <source>Go to:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="105"/>
        <source>Block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="109"/>
        <source>Legend</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="112"/>
        <source>Class</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="112"/>
        <source>Blocks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="137"/>
        <source>Loading stopped: %1 of %2 regions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="143"/>
        <source>%1 — Zelm Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="154"/>
        <source>Loading %1 of %2 regions</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <location filename="../mapwindow.cpp" line="155"/>
        <source>%n region(s)</source>
        <translation><numerusform>%n region</numerusform><numerusform>%n regions</numerusform></translation>
    </message>
    <message numerus="yes">
        <location filename="../mapwindow.cpp"/>
        <source>%n region(s) (%1 from cache)</source>
        <translation><numerusform>%n region (%1 from cache)</numerusform><numerusform>%n regions (%1 from cache)</numerusform></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp"/>
        <source>The tile cache is cleared</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp"/>
        <source>Clear &amp;Cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="196"/>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="197"/>
        <source>&amp;Open Folder…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="199"/>
        <source>Open &amp;Recent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="201"/>
        <source>&amp;Reload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="207"/>
        <source>&amp;Export Picture…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="209"/>
        <source>&amp;Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="212"/>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="213"/>
        <source>&amp;Copy Block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="215"/>
        <source>Copy &amp;As</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="216"/>
        <source>&amp;C Array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="217"/>
        <source>&amp;Python Bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="218"/>
        <source>&amp;Base64</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="220"/>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="221"/>
        <source>Zoom &amp;In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="223"/>
        <source>Zoom &amp;Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="225"/>
        <source>&amp;Fit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="231"/>
        <source>&amp;Go</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="232"/>
        <source>&amp;Go To…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="269"/>
        <source>Open Folder of Region Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="283"/>
        <source>Export Picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="284"/>
        <source>PNG pictures (*.png)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="294"/>
        <source>Exporting %1…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="300"/>
        <source>Exported %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="360"/>
        <source>no region</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="361"/>
        <source>region %1   block %2 (column %3, row %4)   </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="363"/>
        <source>loading…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="368"/>
        <source>missing (the file changed since it was drawn)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="369"/>
        <source>kind %1, %2 bytes at offset %3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zelm::viewer::WorldModel</name>
    <message>
        <location filename="../worldmodel.cpp" line="65"/>
        <source>missing (the file ends before this block)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../worldmodel.cpp" line="66"/>
        <source>missing (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zelm::viewer::WorldView</name>
    <message>
        <location filename="../worldview.cpp" line="210"/>
        <source>No world is open.
Open a folder of region files (RX_RY_conv.dat) with File ▸ Open Folder… (Ctrl+O), or drop one here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../worldview.cpp" line="345"/>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
