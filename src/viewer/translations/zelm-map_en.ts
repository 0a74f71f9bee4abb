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
        <location filename="../blockdock.cpp" line="34"/>
        <source>Block:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="35"/>
        <source>World:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="36"/>
        <source>Record:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="47"/>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="47"/>
        <source>Little-endian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="47"/>
        <source>Big-endian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="79"/>
        <source>none selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="85"/>
        <source>%1, block %2 (column %3, row %4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="87"/>
        <source>x %1 to %2, y %3 to %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="136"/>
        <source>%1: missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="137"/>
        <source>%1: kind %2, length %3, offset %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="143"/>
        <source>OLD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="151"/>
        <source>NEW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="207"/>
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
        <location filename="../mapwindow.cpp" line="632"/>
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
        <location filename="../mapwindow.cpp" line="78"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="79"/>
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
        <location filename="../mapwindow.cpp" line="231"/>
        <source>Cancelling the export…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="237"/>
        <source>Loading stopped: %1 of %2 regions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="247"/>
        <source>%1 — Zelm Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="293"/>
        <source>Loading %1 of %2 regions</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <location filename="../mapwindow.cpp" line="294"/>
        <source>%n region(s)</source>
        <translation>
            <numerusform>%n region</numerusform>
            <numerusform>%n regions</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../mapwindow.cpp" line="295"/>
        <source>%n region(s) (%1 from cache)</source>
        <translation>
            <numerusform>%n region (%1 from cache)</numerusform>
            <numerusform>%n regions (%1 from cache)</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="283"/>
        <source>The tile cache is cleared</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="368"/>
        <source>Clear &amp;Cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="361"/>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="80"/>
        <source>Cancel Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="81"/>
        <source>Cancel Comparison</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="131"/>
        <source>Find</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="170"/>
        <source>Stopping the comparison…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="203"/>
        <source>Stopping the search…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="362"/>
        <source>&amp;Open Folder…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="364"/>
        <source>Open &amp;Recent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="366"/>
        <source>&amp;Reload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="370"/>
        <source>&amp;Export Picture…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="371"/>
        <source>Compare &amp;With…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="373"/>
        <source>&amp;Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="376"/>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="377"/>
        <source>&amp;Find…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="384"/>
        <source>&amp;Copy Block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="386"/>
        <source>Copy &amp;As</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="387"/>
        <source>&amp;C Array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="388"/>
        <source>&amp;Python Bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="389"/>
        <source>&amp;Base64</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="391"/>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="392"/>
        <source>Zoom &amp;In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="394"/>
        <source>Zoom &amp;Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="396"/>
        <source>&amp;Fit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="399"/>
        <source>Colour &amp;By…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="400"/>
        <source>&amp;Plain Colours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="402"/>
        <source>&amp;Stop Comparing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="408"/>
        <source>&amp;Go</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="409"/>
        <source>&amp;Go To…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="411"/>
        <source>Find &amp;Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="413"/>
        <source>Find &amp;Previous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="444"/>
        <source>Open Folder of Region Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="457"/>
        <source>Export Picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="459"/>
        <source>PNG pictures (*.png)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="467"/>
        <source>An export is being written already</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="474"/>
        <source>There is no region to export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="483"/>
        <location filename="../mapwindow.cpp" line="511"/>
        <source>Exporting %1: %2 of %3 regions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="522"/>
        <source>Export cancelled: nothing was written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="520"/>
        <source>Exported %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="527"/>
        <source>The picture could not be exported: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="559"/>
        <source>There is no world to search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="613"/>
        <source>Colour By</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="616"/>
        <source>a value, e.g. length or u16le@4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="622"/>
        <source>Colour the blocks by their value of:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="658"/>
        <source>Measuring the values: %1 of %2 regions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="658"/>
        <source>Searching %1 of %2 regions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="665"/>
        <source>Search stopped: %1 of %2 regions searched</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <location filename="../mapwindow.cpp" line="666"/>
        <source>Searched %n region(s)</source>
        <translation>
            <numerusform>Searched %n region</numerusform>
            <numerusform>Searched %n regions</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="699"/>
        <source>No differing block yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="699"/>
        <source>No block differs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="709"/>
        <source>Compare With Folder of Region Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="717"/>
        <source>There is no world to compare</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="732"/>
        <source>Compared with %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="734"/>
        <source>OLD: %1
NEW: %2 (the open world)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="772"/>
        <source>Comparing %1 of %2 regions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="776"/>
        <source>Comparison stopped: %1 of %2 regions compared</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <location filename="../mapwindow.cpp" line="779"/>
        <source>Compared %n region(s)</source>
        <translation>
            <numerusform>Compared %n region</numerusform>
            <numerusform>Compared %n regions</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="839"/>
        <source>range %1..%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="845"/>
        <source>no value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="847"/>
        <location filename="../mapwindow.cpp" line="879"/>
        <source>unmatched</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="854"/>
        <location filename="../mapwindow.cpp" line="897"/>
        <source>same</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="855"/>
        <location filename="../mapwindow.cpp" line="898"/>
        <source>kind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="856"/>
        <location filename="../mapwindow.cpp" line="899"/>
        <source>bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="857"/>
        <location filename="../mapwindow.cpp" line="900"/>
        <source>appeared</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="858"/>
        <location filename="../mapwindow.cpp" line="901"/>
        <source>vanished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="859"/>
        <source>added regions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="860"/>
        <source>removed regions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="891"/>
        <source>region %1: only in the other folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="893"/>
        <source>only in the open world</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="904"/>
        <source>compared: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="909"/>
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
        <location filename="../worldview.cpp" line="476"/>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
