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
    <name>zelm::viewer::FindPanel</name>
    <message>
        <location filename="../finddock.cpp" line="90"/>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="106"/>
        <source>e.g. kind = 4000 and length &gt; 300</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="111"/>
        <location filename="../finddock.cpp" line="262"/>
        <source>No search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="197"/>
        <location filename="../mapwindow.cpp" line="571"/>
        <source>Column %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="266"/>
        <source>%1 matches so far, %2 of %3 regions searched</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="270"/>
        <source>%1 matches in the %2 of %3 regions searched before the search stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <location filename="../finddock.cpp" line="274"/>
        <source>%n match(es)</source>
        <translation>
            <numerusform>%n match</numerusform>
            <numerusform>%n matches</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="275"/>
        <source>%1 matches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="277"/>
        <source>; the nearest %1 listed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zelm::viewer::FoundModel</name>
    <message>
        <location filename="../finddock.cpp" line="61"/>
        <source>missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="72"/>
        <source>Region</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="73"/>
        <source>Block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="74"/>
        <source>Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="75"/>
        <source>Kind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="76"/>
        <source>Length</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zelm::viewer::MapWindow</name>
    <message>
        <location filename="../mapwindow.cpp" line="76"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="77"/>
        <source>Cancel Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="81"/>
        <source>Zelm Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="92"/>
        <source>x,y or region and block, e.g. 1000,-200 or 20_17 2046</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="96"/>
        <source>Go to:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="115"/>
        <source>Block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="119"/>
        <source>Legend</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="122"/>
        <source>Class</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="122"/>
        <source>Blocks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="190"/>
        <source>Cancelling the export…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="196"/>
        <source>Loading stopped: %1 of %2 regions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="206"/>
        <source>%1 — Zelm Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="240"/>
        <source>Loading %1 of %2 regions</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <location filename="../mapwindow.cpp" line="241"/>
        <source>%n region(s)</source>
        <translation>
            <numerusform>%n region</numerusform>
            <numerusform>%n regions</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../mapwindow.cpp" line="242"/>
        <source>%n region(s) (%1 from cache)</source>
        <translation>
            <numerusform>%n region (%1 from cache)</numerusform>
            <numerusform>%n regions (%1 from cache)</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="230"/>
        <source>The tile cache is cleared</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="312"/>
        <source>Clear &amp;Cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="305"/>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="78"/>
        <source>Cancel Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="128"/>
        <source>Find</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="162"/>
        <source>Stopping the search…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="306"/>
        <source>&amp;Open Folder…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="308"/>
        <source>Open &amp;Recent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="310"/>
        <source>&amp;Reload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="314"/>
        <source>&amp;Export Picture…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="316"/>
        <source>&amp;Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="319"/>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="320"/>
        <source>&amp;Find…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="327"/>
        <source>&amp;Copy Block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="329"/>
        <source>Copy &amp;As</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="330"/>
        <source>&amp;C Array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="331"/>
        <source>&amp;Python Bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="332"/>
        <source>&amp;Base64</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="334"/>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="335"/>
        <source>Zoom &amp;In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="337"/>
        <source>Zoom &amp;Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="339"/>
        <source>&amp;Fit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="342"/>
        <source>Colour &amp;By…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="343"/>
        <source>&amp;Plain Colours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="349"/>
        <source>&amp;Go</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="350"/>
        <source>&amp;Go To…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="352"/>
        <source>Find &amp;Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="354"/>
        <source>Find &amp;Previous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="385"/>
        <source>Open Folder of Region Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="398"/>
        <source>Export Picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="400"/>
        <source>PNG pictures (*.png)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="408"/>
        <source>An export is being written already</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="415"/>
        <source>There is no region to export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="424"/>
        <location filename="../mapwindow.cpp" line="452"/>
        <source>Exporting %1: %2 of %3 regions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="463"/>
        <source>Export cancelled: nothing was written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="461"/>
        <source>Exported %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="468"/>
        <source>The picture could not be exported: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="500"/>
        <source>There is no world to search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="552"/>
        <source>Colour By</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="555"/>
        <source>a value, e.g. length or u16le@4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="561"/>
        <source>Colour the blocks by their value of:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="597"/>
        <source>Measuring the values: %1 of %2 regions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="597"/>
        <source>Searching %1 of %2 regions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="604"/>
        <source>Search stopped: %1 of %2 regions searched</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <location filename="../mapwindow.cpp" line="605"/>
        <source>Searched %n region(s)</source>
        <translation>
            <numerusform>Searched %n region</numerusform>
            <numerusform>Searched %n regions</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="673"/>
        <source>range %1..%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="679"/>
        <source>no value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="681"/>
        <location filename="../mapwindow.cpp" line="700"/>
        <source>unmatched</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="711"/>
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
        <location filename="../worldview.cpp" line="304"/>
        <source>No world is open.
Open a folder of region files (RX_RY_conv.dat) with File ▸ Open Folder… (Ctrl+O), or drop one here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../worldview.cpp" line="454"/>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
